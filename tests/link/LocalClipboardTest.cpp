/*
 * Checks how LocalClipboard turns a clipboard into one clip to hand over, stores received files in
 * a dated inbox folder, clears old inbox entries and picks a file's creation time. The fixture
 * gives each test a fresh temporary directory, with helpers that make files of any size, make
 * folders, and build a uri-list clipboard item naming given paths. Read cases run against a
 * MemoryClipboard filled with raw format-to-data items, and describe flattens each result into one
 * comparable string. Each store case is followed by offer, so the stored paths are also checked as
 * what lands back on a clipboard.
 */
#include "link/LocalClipboard.h"
#include "platform/ClipboardFormats.h"
#include "platform/sim/MemoryClipboard.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace helm;
namespace fs = std::filesystem;

namespace {

// tmp is declared before dir because members are built in declaration order, so the temporary
// directory already exists when dir copies its path.
struct LocalClipboardTest : ::testing::Test {
    QTemporaryDir tmp;
    std::string dir = tmp.path().toStdString();

    // A file of that size; sparse, so a hundred megabytes cost nothing on disk.
    std::string file(const std::string& name, off_t size = 3) {
        std::string path = dir + "/" + name;
        // At most three bytes are written. Larger sizes are then reached with truncate, so size
        // 60'000'000 gives three 'x' bytes followed by a hole up to 60'000'000. A failed truncate
        // fails the test, but the path is still returned.
        std::ofstream(path) << std::string(static_cast<std::size_t>(std::min<off_t>(size, 3)), 'x');
        if (size > 3) {
            EXPECT_EQ(::truncate(path.c_str(), size), 0);
        }
        return path;
    }
    std::string folder(const std::string& name) {
        // create_directories does nothing when the folder already exists, so asking twice for the
        // same name is harmless.
        fs::create_directories(dir + "/" + name);
        return dir + "/" + name;
    }
    static MemoryClipboard::Items files(const std::vector<std::string>& paths) {
        // One clipboard entry under the uri-list format listing the paths in the given order, so
        // cases can mix folders, missing files and devices with a real file.
        return {{clipboardFormats::uriList, clipboardFormats::uriListOf(paths)}};
    }
};

// Produces "kind detail / skip reason": no clip gives "none", text gives its contents, an image
// its PNG byte count, and files a comma list of name=size. A missing skip reason prints "-", so a
// three-byte a.txt with nothing skipped reads "a.txt=3 / -".
std::string describe(const LocalClipboard::Result& r) {
    std::string out;
    if (!r.clip) {
        out = "none";
    } else if (auto* t = std::get_if<Clip::Text>(&r.clip->value)) {
        out = "text " + t->text;
    } else if (auto* i = std::get_if<Clip::Image>(&r.clip->value)) {
        out = "image " + std::to_string(i->png.size());
    } else {
        for (const ClipFile& f : std::get<Clip::Files>(r.clip->value).files)
            out += (out.empty() ? "" : ",") + f.name + "=" + std::to_string(f.data.size());
    }
    return out + " / " + r.skipped.value_or("-");
}

TEST_F(LocalClipboardTest, ReadTakesTheFirstMatch) {
    const std::string a = file("a.txt"), big = file("big.bin", 60'000'000);
    const std::string rest = file("rest.bin", 40'000'000), more = file("more.bin", 40'000'001);
    const std::string gone = file("gone.txt"), sub = folder("sub");
    // Made and then removed so the uri list can name a file that no longer exists; read leaves it
    // out and keeps a.txt.
    fs::remove(gone);
    const std::string fifo = dir + "/fifo";
    // The FIFO is listed beside /dev/zero so the case checks that files which are not regular are
    // dropped rather than read.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto with = [](MemoryClipboard::Items items, MemoryClipboard::Items more) {
        // insert keeps a format that items already holds, so more only adds formats.
        items.insert(more.begin(), more.end());
        return items;
    };
    struct Case {
        const char* name;
        MemoryClipboard::Items items;
        std::string expect;
    };
    // A password-manager hint of "secret" suppresses everything, even files that would otherwise
    // win. 60'000'000 + 40'000'000 is exactly the 100 MB limit and passes, while 40'000'001 pushes
    // the total one byte over and refuses every file. A folder is dropped with a note, but a file
    // beside it still goes.
    const Case cases[] = {
        {"concealed beside text and files",
         with(files({a}), {{"text/plain", "pw"}, {"x-kde-passwordManagerHint", "secret"}}),
         "none / a password stays on this computer"},
        {"another hint value is not a secret",
         {{"text/plain", "t"}, {"x-kde-passwordManagerHint", "public"}},
         "text t / -"},
        {"folder and file", files({sub, a}), "a.txt=3 / folders aren't handed over yet"},
        {"folders only", files({sub}), "none / folders aren't handed over yet"},
        {"exactly the limit", files({big, rest}), "big.bin=60000000,rest.bin=40000000 / -"},
        {"one byte more", files({big, more}), "none / too big to hand over (over 100 MB)"},
        {"a deleted file", files({gone, a}), "a.txt=3 / -"},
        {"devices and FIFOs refused", files({"/dev/zero", fifo, a}), "a.txt=3 / -"},
        {"files win over text", with(files({a}), {{"text/plain", "t"}}), "a.txt=3 / -"},
        {"text over a picture", {{"text/plain", "t"}, {"image/png", "png"}}, "text t / -"},
        {"a picture", {{"image/png", "png"}}, "image 3 / -"},
        {"nothing", {}, "none / -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryClipboard pb;
        pb.set(c.items);
        EXPECT_EQ(describe(LocalClipboard::read(pb)), c.expect);
    }
}

TEST_F(LocalClipboardTest, TextAtTheLimit) {
    MemoryClipboard pb;
    pb.setText(std::string(100'000'000, 'a'));
    // The text limit is inclusive: 100'000'000 bytes still give a clip, and one byte more gives
    // the text-specific skip reason.
    EXPECT_TRUE(LocalClipboard::read(pb).clip);
    pb.setText(std::string(100'000'001, 'a'));
    EXPECT_EQ(LocalClipboard::read(pb).skipped, "text too big to hand over");
}

TEST_F(LocalClipboardTest, WriteStoresFilesSafely) {
    // Before each store, the dated folder already holds link.txt, a symlink to outside.txt. Store
    // must neither write through it nor reuse its name, so "link.txt" comes out as "link (2).txt".
    // Repeated names are numbered before the extension, such as "a (2).txt", or at the end, such
    // as "noext (2)". The folder is named after the UTC time of at, so 1'700'000'010, ten seconds
    // after 1'700'000'000, moves the last field from 20 to 30.
    const std::string inbox = dir + "/inbox";
    const std::string outside = file("outside.txt");
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<std::string> stored; // in the dated folder, in order
        std::time_t at;
        std::string folder;
    };
    const Case cases[] = {
        {"every name rejected",
         {".hidden", "", " \t", "a/.."},
         {},
         1'700'000'000,
         "2023-11-14T22-13-20Z"},
        {"same names numbered",
         {"a.txt", "a.txt", "noext", "noext"},
         {"a.txt", "a (2).txt", "noext", "noext (2)"},
         1'700'000'010,
         "2023-11-14T22-13-30Z"},
        {"a link in the way is not followed",
         {"link.txt"},
         {"link (2).txt"},
         1'700'000'020,
         "2023-11-14T22-13-40Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dated = inbox + "/" + c.folder;
        // Made in advance so the symlink can sit exactly where store will write.
        fs::create_directories(dated);
        fs::create_symlink(outside, dated + "/link.txt");
        std::vector<ClipFile> clip;
        for (const auto& n : c.names)
            clip.push_back({n, {'n', 'e', 'w'}});
        auto paths = LocalClipboard::store(clip, inbox, c.at);
        std::vector<std::string> names;
        for (const auto& p : paths) {
            names.push_back(fs::path(p).filename().string());
            EXPECT_EQ(fs::path(p).parent_path().string(), dated);
        }
        EXPECT_EQ(names, c.stored);
        // file() gave outside.txt three 'x' bytes, so unchanged contents show the link was not
        // followed.
        std::ifstream in(outside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "xxx");
        MemoryClipboard pb;
        // When every name was rejected, offer is given no paths and the clipboard must stay empty.
        LocalClipboard::offer(Clip::files(clip), paths, pb);
        EXPECT_EQ(pb.filePaths(), paths);
        EXPECT_EQ(pb.items().empty(), paths.empty());
    }
    struct stat st {};
    // The inbox must end owner-only, 0700, after the stores, even though create_directories above
    // made it first.
    ASSERT_EQ(::stat(inbox.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(LocalClipboardTest, TidyInboxDeletesWhatIsOverADayOld) {
    const std::string inbox = dir + "/inbox";
    const std::string outside = folder("outside");
    file("outside/keep.txt");
    // before and after bracket the creation of old and link. before + 86'399 is one second short
    // of a day past the earliest time they can have, so old survives. after + 86'401 is more than
    // a day past the latest, so old and the link are both removed, while the link's target stays.
    const std::time_t before = std::time(nullptr);
    fs::create_directories(inbox + "/old/inner");
    fs::create_symlink(outside, inbox + "/link");
    const std::time_t after = std::time(nullptr);
    LocalClipboard::tidyInbox(inbox, before + 86'399);
    EXPECT_TRUE(fs::exists(inbox + "/old"));
    LocalClipboard::tidyInbox(inbox, after + 86'401);
    EXPECT_FALSE(fs::exists(inbox + "/old"));
    EXPECT_FALSE(fs::is_symlink(inbox + "/link"));
    EXPECT_TRUE(fs::exists(outside + "/keep.txt")) << "a link's target is never deleted";
    LocalClipboard::tidyInbox(dir + "/none", after); // no inbox yet: nothing happens
}

TEST(LocalClipboardDates, CreationTimeElseLastChange) {
    struct Case {
        unsigned mask;
        std::optional<std::time_t> made;
    } cases[] = {{STATX_BTIME | STATX_MTIME, 100}, {STATX_MTIME, 200}, {STATX_BTIME, 100}, {0, {}}};
    for (const Case& c : cases) {
        struct statx sx {};
        sx.stx_mask = c.mask;
        // The two fields always hold different values, 100 and 200, so the result shows which one
        // madeAt picked, whatever the mask claims.
        sx.stx_btime.tv_sec = 100;
        sx.stx_mtime.tv_sec = 200;
        EXPECT_EQ(LocalClipboard::madeAt(sx), c.made) << c.mask;
    }
}

} // namespace
