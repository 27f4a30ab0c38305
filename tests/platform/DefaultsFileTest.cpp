#include "platform/DefaultsFile.h"
#include "desk/Defaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

using namespace helm;
using helm::json::Json;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(DefaultsFile, SavesPrivatelyIntoMissingFoldersAndReadsBack) {
    QTemporaryDir dir;
    std::string path = dir.path().toStdString() + "/new/folder/defaults.json";
    DefaultsFile file(path);
    EXPECT_EQ(DefaultsStorage::Status::absent, file.load().status);

    EXPECT_FALSE(file.save("{\"a\": 1}\n"));
    EXPECT_FALSE(file.save("{\"a\": 2}\n")); // replaces, never appends
    DefaultsStorage::Loaded loaded = file.load();
    EXPECT_EQ(DefaultsStorage::Status::ok, loaded.status);
    EXPECT_EQ("{\"a\": 2}\n", loaded.text);

    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
}

// A settings file kept with the user's other dotfiles is reached through a link.
TEST(DefaultsFile, ASaveThroughALinkKeepsTheLink) {
    QTemporaryDir dir;
    const std::string kept = dir.path().toStdString() + "/dotfiles/defaults.json";
    const std::string path = dir.path().toStdString() + "/defaults.json";
    ASSERT_FALSE(DefaultsFile(kept).save("{}\n"));
    ASSERT_EQ(0, symlink("dotfiles/defaults.json", path.c_str()));

    EXPECT_FALSE(DefaultsFile(path).save("{\"a\": 1}\n"));
    struct stat st {};
    ASSERT_EQ(0, lstat(path.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ("{\"a\": 1}\n", slurp(kept));
}

TEST(DefaultsFile, SetAsideKeepsTheOldDocument) {
    QTemporaryDir dir;
    std::string path = dir.path().toStdString() + "/defaults.json";
    DefaultsFile file(path);
    ASSERT_FALSE(file.save("garbage"));
    std::optional<std::string> aside = file.setAside();
    ASSERT_TRUE(aside);
    EXPECT_EQ("garbage", slurp(*aside));
    EXPECT_EQ(DefaultsStorage::Status::absent, file.load().status);
    EXPECT_FALSE(DefaultsFile(path).setAside()); // nothing left to move
}

TEST(DefaultsFile, FailuresAreReportedNotThrown) {
    QTemporaryDir dir;
    // A folder where the file should be: it can be neither read nor replaced.
    std::string path = dir.path().toStdString() + "/defaults.json";
    ASSERT_EQ(0, mkdir(path.c_str(), 0700));
    DefaultsFile file(path);
    EXPECT_EQ(DefaultsStorage::Status::failed, file.load().status);
    EXPECT_TRUE(file.save("{}"));
    // A file where a folder should be.
    std::string blocked = dir.path().toStdString() + "/plain";
    std::ofstream(blocked) << "x";
    EXPECT_TRUE(DefaultsFile(blocked + "/defaults.json").save("{}"));
}

namespace {

// A store over the file at path, as a running copy of the program opens it.
std::unique_ptr<Defaults> openCopy(const std::string& path, std::vector<std::string>* problems) {
    return std::make_unique<Defaults>(std::make_unique<DefaultsFile>(path),
                                      [problems](const std::string& l) { problems->push_back(l); });
}

} // namespace

TEST(DefaultsFile, TwoRunningCopiesKeepEachOthersKeys) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/defaults.json";
    ASSERT_FALSE(DefaultsFile(path).save(R"({"p.speed": 1, "hubId": "h"})"));
    std::vector<std::string> problems;
    auto a = openCopy(path, &problems);
    auto b = openCopy(path, &problems); // both start from the same snapshot
    struct Step {
        Defaults* copy;
        const char* key;
        std::optional<Json> value; // nothing: remove
    };
    const Step steps[] = {
        {a.get(), "layout2", Json{{"screens", Json::array()}}},
        {b.get(), "onboarded", true},
        {a.get(), "p.speed", 2},
        {b.get(), "hubId", std::nullopt},
        {b.get(), "p.voice", false},
    };
    for (const auto& s : steps) {
        if (s.value)
            s.copy->set(s.key, *s.value);
        else
            s.copy->remove(s.key);
    }
    const Json want = Json::parse(
        R"({"layout2": {"screens": []}, "onboarded": true, "p.speed": 2, "p.voice": false})");
    // Compared whatever the order the two copies wrote the keys in.
    EXPECT_EQ(nlohmann::json::parse(slurp(path)), nlohmann::json::parse(want.dump()));
    EXPECT_EQ(b->integer("p.speed"), 2) << "a write takes up what the other copy wrote";
    EXPECT_TRUE(b->value("layout2"));
    EXPECT_TRUE(problems.empty());
}

TEST(DefaultsFile, CopiesWritingAtOnceTakeTurns) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/defaults.json";
    std::vector<std::string> problems[4];
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&, w] {
            auto copy = openCopy(path, &problems[w]);
            for (int i = 0; i < 25; ++i)
                copy->set("k" + std::to_string(w) + "." + std::to_string(i), i);
        });
    }
    for (auto& t : writers)
        t.join();
    EXPECT_EQ(Json::parse(slurp(path)).size(), 100u) << "no write undid another";
    for (const auto& p : problems)
        EXPECT_TRUE(p.empty());
}

// The file is read afresh before a save only when another copy wrote it since: a large one
// takes most of a second to read and parse.
TEST(DefaultsFile, ASaveReadsTheFileAgainOnlyWhenAnotherCopyWroteIt) {
    struct CountedFile : DefaultsFile {
        using DefaultsFile::DefaultsFile;
        int* loads;
        Loaded load() override {
            ++*loads;
            return DefaultsFile::load();
        }
    };
    struct Case {
        const char* what;
        bool otherWrites; // between the saves
        int loads;        // after opening and two saves
    };
    const Case cases[] = {{"alone", false, 1}, {"another copy writes", true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/defaults.json";
        ASSERT_FALSE(DefaultsFile(path).save(R"({"a": 1})"));
        int loads = 0;
        auto file = std::make_unique<CountedFile>(path);
        file->loads = &loads;
        Defaults d(std::move(file), nullptr);
        for (int i = 0; i < 2; ++i) {
            if (c.otherWrites) {
                std::vector<std::string> problems;
                openCopy(path, &problems)->set("other" + std::to_string(i), i);
            }
            d.set("mine" + std::to_string(i), i);
        }
        EXPECT_EQ(c.loads, loads);
        const Json stored = Json::parse(slurp(path));
        EXPECT_EQ(stored.size(), c.otherWrites ? 5u : 3u) << stored.dump();
        EXPECT_EQ(d.keys().size(), stored.size()) << "memory takes up the other copy's keys";
    }
}

// No save writes a file that the next start would refuse as too large: indented only while it
// stays within the bound, and one too large even compact is not saved at all.
TEST(DefaultsFile, ASaveNeverWritesWhatItsReaderRefuses) {
    const std::uint64_t most = 2000;
    struct Case {
        const char* what;
        int numbers; // in the list stored
        bool stored; // else the old file stays as it was
    };
    const Case cases[] = {
        {"indented", 100, true}, {"compact", 400, true}, {"too large", 1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/defaults.json";
        const std::string old = "{\n  \"a\": 1\n}\n";
        ASSERT_FALSE(DefaultsFile(path).save(old));
        std::vector<std::string> lines;
        std::string told;
        Defaults d(std::make_unique<DefaultsFile>(path, most),
                   [&](const std::string& l) { lines.push_back(l); });
        d.onUnsaved = [&](const std::string& reason) { told += reason + "|"; };
        d.set("list", std::vector<int>(static_cast<std::size_t>(c.numbers), 7));
        const DefaultsStorage::Loaded read = DefaultsFile(path, most).load();
        ASSERT_EQ(DefaultsStorage::Status::ok, read.status) << read.problem;
        if (c.stored) {
            EXPECT_EQ(Json::parse(read.text).at("list").size(), std::size_t(c.numbers));
            EXPECT_EQ(c.numbers == 100, read.text.find('\n') < read.text.size() - 1)
                << "indented while it fits";
            EXPECT_EQ("", told);
        } else {
            EXPECT_EQ(old, read.text);
            EXPECT_EQ("they would be too large to read back|", told);
            ASSERT_EQ(1u, lines.size());
            EXPECT_EQ(0u, lines[0].rfind("defaults: not saved (" + path + ": not written: ", 0))
                << lines[0];
        }
    }
}

// New files that a write began and never finished, the program having died in its middle, go
// when the file is next read or written: ours by name alone, and not while one may be under way.
TEST(DefaultsFile, NewFilesLeftByAWriteThatDiedGo) {
    struct Case {
        const char* name;
        int ageSeconds;
        bool goes;
    };
    const Case cases[] = {
        {".defaults.json-0123456789abcdef", 120, true},
        {".defaults.json-0123456789abcdef", 5, false},    // another copy may be writing it
        {".defaults.json-0123456789abcdeF", 120, false},  // not a name of ours
        {".defaults.json-0123456789abcde", 120, false},   // nor is this
        {".defaults.json-0123456789abcdef0", 120, false}, // nor this
        {".defaults.jsox-0123456789abcdef", 120, false},  // another file's
        {"defaults.json-0123456789abcdef", 120, false},
    };
    for (const bool writes : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (writes ? " on a write" : " on a read"));
            QTemporaryDir dir;
            const std::string folder = dir.path().toStdString();
            const std::string left = folder + "/" + c.name;
            std::ofstream(left) << "{\"half";
            const timespec times[2] = {{time(nullptr) - c.ageSeconds, 0},
                                       {time(nullptr) - c.ageSeconds, 0}};
            ASSERT_EQ(0, utimensat(AT_FDCWD, left.c_str(), times, 0));
            DefaultsFile file(folder + "/defaults.json");
            if (writes)
                EXPECT_FALSE(file.save("{}"));
            else
                file.load();
            EXPECT_EQ(!c.goes, access(left.c_str(), F_OK) == 0);
        }
    }
}
