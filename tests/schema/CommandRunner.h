#pragma once
#include <map>
#include <string>
#include <vector>

namespace kalvo::test {

// Runs the built kalvo-reinf with the given arguments (each passed as one word, never through a shell)
// and extra environment variables; collects the exit status and both outputs.
class CommandRunner {
public:
    struct Result {
        int status = -1;  // exit status; -1 when the program did not end normally
        std::string out;
        std::string err;
    };

    static Result run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});
};

}  // namespace kalvo::test
