/*
 * Tests the process-wide log. Its path is set up under XDG_STATE_HOME with a 0700 folder and a
 * 0600 file, and dates are in UTC. It moves to ".1" once past 5,000,000 bytes and drops lines when
 * its folder is gone. Two writer threads lose no line, and each message is escaped and capped. The
 * fixture points the log at a file in a temporary folder before each test and sets the path to
 * empty after it.
 */
#include "app/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

using namespace helm;

namespace {

// Lines without their newlines, or none when the file can't be opened.
std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) {
        out.push_back(l);
    }
    return out;
}

// Size in bytes, or -1 when stat fails, e.g. when the file does not exist.
off_t size(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

struct LogTest : ::testing::Test {
    QTemporaryDir dir;
    // dir is declared first, so it is already constructed when path is built from it.
    std::string path = dir.path().toStdString() + "/pivmor.log";
    void SetUp() override { setLogPath(path); }
    void TearDown() override { setLogPath(""); }
};

} // namespace

TEST_F(LogTest, PathUnderTheStateFolderWithPrivateModes) {
    // Overwrites the variable for the whole process, with 1 meaning replace. setUpLogPath puts
    // "Pivmor" beneath it.
    setenv("XDG_STATE_HOME", (dir.path().toStdString() + "/state").c_str(), 1);
    std::string p = setUpLogPath();
    EXPECT_EQ(dir.path().toStdString() + "/state/Pivmor/pivmor.log", p);
    EXPECT_EQ(p, logPath());
    struct stat st {};
    ASSERT_EQ(0, stat((dir.path().toStdString() + "/state/Pivmor").c_str(), &st));
    // The mask keeps only the permission bits.
    EXPECT_EQ(0700u, st.st_mode & 0777u);

    log("hello");
    ASSERT_EQ(0, stat(p.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    auto got = lines(p);
    ASSERT_EQ(1u, got.size());
    EXPECT_TRUE(
        std::regex_match(got[0], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \+0000 hello)")))
        << got[0];
}

TEST_F(LogTest, DateIsUtc) {
    EXPECT_EQ("1970-01-01 00:00:00 +0000", logDate(0));
    // 1709251199 is the last second of the 29 February leap day, in UTC.
    EXPECT_EQ("2024-02-29 23:59:59 +0000", logDate(1709251199));
}

TEST_F(LogTest, FileIsCutOnlyWhenLargerThanFiveMillionBytes) {
    // Exactly 5,000,000 bytes with no newline, so the "one" line is appended onto the x's, which
    // is why .1's last line holds " one".
    std::ofstream(path) << std::string(5'000'000, 'x');
    log("one"); // exactly 5,000,000: kept, the line appended
    EXPECT_GT(size(path), 5'000'000);
    // The size is checked before writing. 5,000,000 is not larger, so "one" is appended; the file
    // is larger after that, so "two" moves it to .1.
    log("two"); // now larger: the file starts afresh with this line
    auto got = lines(path);
    ASSERT_EQ(1u, got.size());
    EXPECT_NE(std::string::npos, got[0].find(" two"));
    // The full log is the previous one now, with its last line.
    auto previous = lines(path + ".1");
    ASSERT_FALSE(previous.empty());
    EXPECT_NE(std::string::npos, previous.back().find(" one"));
}

TEST_F(LogTest, AMissingFolderIsNotRecreatedAndLoggingGoesOn) {
    setLogPath(dir.path().toStdString() + "/gone/pivmor.log");
    // Only checks that the folder was not created; the line is simply lost.
    log("lost"); // no folder: dropped, no throw
    struct stat st {};
    EXPECT_NE(0, stat((dir.path().toStdString() + "/gone").c_str(), &st));
}

TEST_F(LogTest, ConcurrentWritersLoseNoLineEvenWhileTheFileIsCreated) {
    constexpr int perThread = 2000;
    // Each round starts without a file, so both threads race to create it.
    for (int round = 0; round < 5; ++round) {
        // Removing a file that is not there is harmless here.
        std::remove(path.c_str());
        auto writer = [](char who) {
            for (int i = 0; i < perThread; ++i) {
                char msg[32];
                std::snprintf(msg, sizeof msg, "%c %d", who, i);
                log(msg);
            }
        };
        std::thread a(writer, 'a');
        std::thread b(writer, 'b');
        a.join();
        b.join();
        auto got = lines(path);
        ASSERT_EQ(2u * perThread, got.size()) << "round " << round;
        std::set<std::string> seen;
        for (const auto& l : got) {
            ASSERT_GT(l.size(), 26u);
            // 26 = 19 for the date and time, a space, "+0000" and a space.
            seen.insert(l.substr(26)); // after "yyyy-MM-dd HH:mm:ss +0000 "
        }
        // The distinct count equals the line count, so every "a i" and "b i" arrived once, and no
        // two lines were merged.
        EXPECT_EQ(2u * perThread, seen.size());
    }
}

TEST_F(LogTest, LinesAreEscapedAndCappedWhateverTheyQuote) {
    const std::pair<std::string, std::string> cases[] = {
        {"PC1: display list ignored: malformed JSON: last read: '\"\xe2\x80\xae\xff'",
         "PC1: display list ignored: malformed JSON: last read: '\"\\u202e\\xff'"},
        {"keys → PC1/\x1b[2K\x1b[1G"
         "2024-01-01 00:00:00 +0000 agent PC1 lost: closed\nforged",
         "keys → PC1/\\x1b[2K\\x1b[1G2024-01-01 00:00:00 +0000 agent PC1 lost: "
         "closed\\x0aforged"},
        {"mouse → PC1/a\xc2\x9b"
         "2J",
         "mouse → PC1/a\\u009b2J"},
        {"keys → PC1/" + std::string(10'000, 'k'), "keys → PC1/" + std::string(489, 'k') + "…"},
    };
    for (const auto& [message, written] : cases) {
        std::remove(path.c_str());
        log(message);
        auto got = lines(path);
        ASSERT_EQ(1u, got.size()) << written;
        EXPECT_EQ(got[0].substr(26), written);
    }
}
