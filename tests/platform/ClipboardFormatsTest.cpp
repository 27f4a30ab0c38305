/*
 * Checks that file lists copied by other programs, as a URI list or as a file manager's list, turn
 * into local paths, and that paths written back out read the same.
 */
#include "platform/ClipboardFormats.h"

#include <gtest/gtest.h>

using namespace helm::clipboardFormats;
using Paths = std::vector<std::string>;

TEST(ClipboardFormats, FileListsFromOtherPrograms) {
    struct Case {
        const char* name;
        std::string text;
        bool gnome;
        Paths paths;
    };
    const Case cases[] = {
        {"escapes and CR LF",
         "file:///a%20b/%C3%BC.txt\r\nfile://localhost/c\r\n",
         false,
         {"/a b/ü.txt", "/c"}},
        {"comments, other schemes and hosts left out",
         "# x\nhttp://h/p\nfile://host/p\nfile:///ok\n",
         false,
         {"/ok"}},
        {"bad escapes and NUL left out", "file:///a%2\nfile:///a%00b\nfile:///zz%g1\n", false, {}},
        {"a file manager's copy", "copy\nfile:///one\nfile:///two", true, {"/one", "/two"}},
        {"a file manager's list needs its verb", "file:///one\nfile:///two", true, {}},
    };
    // Only local file URIs survive: escapes are decoded and a localhost host is accepted, while a
    // bad escape or a NUL drops the line. The file manager's list needs its verb on the first
    // line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.gnome ? pathsFromGnomeFiles(c.text) : pathsFromUriList(c.text), c.paths);
    }
    // A space, a literal percent sign, a line break, and # or ? must all be escaped on writing to
    // come back unchanged.
    const Paths odd = {"/with space", "/percent%41", "/line\nbreak", "/ü#?"};
    EXPECT_EQ(pathsFromUriList(uriListOf(odd)), odd);
    EXPECT_EQ(pathsFromGnomeFiles(gnomeFilesOf(odd)), odd);
}
