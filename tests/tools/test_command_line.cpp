// The Windows command line as morvex-tool splits it: the C runtime's rules,
// but a quoted folder ending in a backslash is that folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/CommandLine.h"

namespace morvex::tool {
namespace {

TEST(CommandLine, SplitsAsTheRuntimeButKeepsAFolderEndingInABackslash) {
    const struct {
        const char* line;
        std::vector<std::string> args;  // after the program's name
    } cases[] = {
        // The folder and not the rest of the line, however the program is named.
        {R"(morvex-tool.exe check "D:\My Game\")", {"check", R"(D:\My Game\)"}},
        {R"("C:\Program Files\Morvex\morvex-tool.exe" export "D:\My Game\" "E:\out dir\" --size small)",
         {"export", R"(D:\My Game\)", R"(E:\out dir\)", "--size", "small"}},
        {"morvex-tool check \"D:\\My Game\\\"\t--", {"check", R"(D:\My Game\)", "--"}},
        // What the runtime does is kept: doubled backslashes before a quote,
        // backslashes elsewhere, escaped quotes in a text, "" within quotes.
        {R"(m check "D:\My Game\\")", {"check", R"(D:\My Game\)"}},
        {R"(m a\\b\c "x y" p"q r"s)", {R"(a\\b\c)", "x y", "pq rs"}},
        {R"(m --title "\"Best\" faces" --note "say \"hi\"")", {"--title", "\"Best\" faces", "--note", "say \"hi\""}},
        {R"(m --author "a ""b"" c")", {"--author", "a \"b\" c"}},
        {R"(m \"x "" y)", {"\"x", "", "y"}},
        {"m  \t ", {}},
        {"m 导出\\头像 \"游戏 目录\\\"", {"导出\\头像", "游戏 目录\\"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got = SplitWindowsCommandLine(c.line);
        ASSERT_FALSE(got.empty()) << c.line;
        got.erase(got.begin());
        EXPECT_EQ(got, c.args) << c.line;
    }
    EXPECT_EQ(SplitWindowsCommandLine(R"("C:\Program Files\m.exe"x y)").front(), R"(C:\Program Files\m.exex)");
}

}  // namespace
}  // namespace morvex::tool
