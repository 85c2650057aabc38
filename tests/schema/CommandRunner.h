#pragma once
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kalvo::test {

// Runs the built kalvo-reinf with the given arguments (each passed as one word, never through a shell)
// and extra environment variables; collects the exit status and both outputs.
// A process that links this file has KALVO_CHAVE_SEGREDOS (the key of the sealed secrets) in a temporary folder of
// its own unless the environment already sets it: no test touches the key in the home folder.
class CommandRunner {
public:
    struct Result {
        int status = -1;  // exit status; -1 when the program did not end normally
        std::string out;
        std::string err;
    };

    // A run in the background: started by the constructor, waited for by wait() (or killed and reaped by the
    // destructor); its outputs go to temporary files removed at the end.
    class Background {
    public:
        Background(const std::vector<std::string>& args, const std::map<std::string, std::string>& env);
        ~Background();
        Background(const Background&) = delete;
        Background& operator=(const Background&) = delete;

        pid_t pid() const { return pid_; }
        // Sends the signal (SIGKILL by default) to the process.
        void kill(int sinal = 9);
        // Waits for the end and collects the status and outputs.
        Result wait();

    private:
        pid_t pid_ = -1;
        std::filesystem::path out_, err_;
    };

    static Result run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});
};

}  // namespace kalvo::test
