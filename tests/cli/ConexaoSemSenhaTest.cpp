// kalvo-reinf given a PostgreSQL connection that is refused: whatever the form of the connection string, what
// the operator sees names the target and never holds the password, as written or %-decoded.
#include "tests/schema/CommandRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kalvo::test {
namespace {

TEST(ConexaoSemSenha, RefusedConnectionNamesTheTargetWithoutThePassword)
{
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> segredos;
    } casos[] = {
        {{"--db", "host=127.0.0.1 port=1 user=x password=S3gr3d0#", "apuracao", "listar"}, {"S3gr3d0"}},
        {{"--db", "postgresql://x:S3gr3d0%23@127.0.0.1:1/postgres", "apuracao", "listar"},
         {"S3gr3d0", "S3gr3d0%23", "S3gr3d0#"}},
        {{"apuracao", "listar", "--db", "postgresql://x:S3gr@d0/s3@127.0.0.1:1/postgres"}, {"S3gr", "d0", "s3"}},
        {{"--db", "postgresql://x:S3gr3d0 com espaco@127.0.0.1:1/postgres", "init"}, {"S3gr3d0", "espaco"}},
        {{"--db", "host=127.0.0.1 port=1 password='S3gr3d0 sem fim", "eventos", "1"}, {"S3gr3d0"}},
    };
    for (const auto& c : casos) {
        const auto r = CommandRunner::run(c.args);
        EXPECT_NE(r.status, 0) << c.args[1];
        EXPECT_NE(r.err.find("127.0.0.1"), std::string::npos) << r.err;
        for (const auto& s : c.segredos) {
            EXPECT_EQ(r.err.find(s), std::string::npos) << "'" << s << "' em: " << r.err;
            EXPECT_EQ(r.out.find(s), std::string::npos) << "'" << s << "' em: " << r.out;
        }
    }
}

} // namespace
} // namespace kalvo::test
