/*
 * Checks the text lines exchanged with a PC: the lines Wire builds to send, and how it parses
 * clipboard replies, display lists, captured input, file names and PC names, including broken and
 * hostile input. Payloads on these lines are base64, so b64 builds the expected lines. The display
 * and dline helpers build a display-list reply from a full JSON object, with extra fields appended
 * to override defaults. Most tests are tables of input and result, and parse failures are checked
 * both through the returned value and through the problem text written to an optional
 * out-parameter.
 */
#include "link/Wire.h"
#include "link/Base64.h"
#include "support/HostileText.h"

#include <gtest/gtest.h>

#include <set>

namespace helm {
namespace {

std::string b64(std::string_view s) {
    return base64Encode(s);
}

TEST(Wire, BuildsLinesToAPC) {
    // Each command is a verb followed by decimal fields separated by spaces, so 0xE01D prints as
    // 57373. Text payloads are base64, and an empty text leaves just "c " with its trailing space.
    // Files are name:data pairs, and an empty file has nothing after the colon. Animation JSON
    // that cannot be written out, with a NaN or a string that is not UTF-8, falls back to "A -",
    // the same line as no animation.
    const std::pair<std::string, std::string> cases[] = {
        {Wire::ping, "p"},
        {Wire::askDisplays, "D"},
        {Wire::release, "r"},
        {Wire::askClip, "C"},
        {Wire::key(30, true), "k 30 1"},
        {Wire::key(0xE01D, false), "k 57373 0"},
        {Wire::button(2, true), "b 2 1"},
        {Wire::move(-5, 12), "m -5 12"},
        {Wire::wheel(-3, 1), "w -3 1"}, // vertical amount first
        {Wire::overlay(1, "id", 3), "o 1 id 3"},
        {Wire::overlay(0, "p", 100), "o 0 p 100"},
        {Wire::warp(0, "L", 2, "DESK PC"), "W 0 L 2 " + b64("DESK PC")},
        {Wire::warp(1, "-", 4, ""), "W 1 - 4 "},
        {Wire::setClip(Clip::text("héllo")), "c " + b64("héllo")},
        {Wire::setClip(Clip::text("")), "c "},
        {Wire::setClip(Clip::image({0x89, 0x50})), "ci iVA="},
        {Wire::setClip(Clip::files({})), "cf "},
        {Wire::setClip(Clip::files({{"a.txt", {'h', 'i'}}, {"empty", {}}})),
         "cf " + b64("a.txt") + ":aGk= " + b64("empty") + ":"},
        {Wire::animation(std::nullopt), "A -"},
        {Wire::animation(json::Json{{"dur", 0.5}}), "A " + b64(R"({"dur":0.5})")},
        {Wire::animation(json::Json{{"dur", std::nan("")}}), "A -"},
        {Wire::animation(json::Json{{"name", "\xff"}}), "A -"},
    };
    for (const auto& [built, expected] : cases) {
        EXPECT_EQ(built, expected);
    }
}

TEST(Wire, ClipReplies) {
    using R = Wire::ClipReply;
    const std::string hi = b64("hi");
    // A reply is a kind, a serial number and an optional payload. Extra spaces are tolerated,
    // words after the payload are ignored, and "+7" and "-2" both parse. An empty payload, or one
    // that decodes to empty text, gives the serial with no clip. An unknown kind, including the
    // uppercase "C", is not a reply at all and sets no problem.
    const std::pair<std::string, std::optional<R>> cases[] = {
        {"c 7 " + hi, R{7, Clip::text("hi")}},
        {"c  7   " + hi + " ignored", R{7, Clip::text("hi")}},
        {"c +7 " + hi, R{7, Clip::text("hi")}},
        {"c -2 " + hi, R{-2, Clip::text("hi")}},
        {"c 7", R{7, std::nullopt}},
        {"ci 7 ", R{7, std::nullopt}}, // trailing space: the same as no payload
        {"cf 9", R{9, std::nullopt}},
        {"ci 3 iVA=", R{3, Clip::image({0x89, 0x50})}},
        {"c 7 " + b64(""), R{7, std::nullopt}}, // an empty text is no payload at all
        {"cx 7 " + hi, std::nullopt},           // unknown kind
        {"C 7 " + hi, std::nullopt},
        {"", std::nullopt},
        {"ci 7 " + b64(""), R{7, std::nullopt}},
    };
    for (const auto& [line, expected] : cases) {
        // A fresh string for each line, so a problem left from an earlier case cannot mask or fake
        // one here.
        std::string problem;
        EXPECT_EQ(Wire::clipReply(line, &problem), expected) << line;
        EXPECT_EQ(problem, "") << line;
    }
    // An answer that does not decode still answers, with no clip, and says why.
    const std::pair<std::string, R> broken[] = {
        {"c x " + hi, R{0, std::nullopt}},                    // number not numeric
        {"c 99999999999999999999 " + hi, R{0, std::nullopt}}, // number overflows
        {"c", R{0, std::nullopt}},
        {"c 7 aGk", R{7, std::nullopt}},                // bad base64
        {"c 7 " + b64("\xff\xfe"), R{7, std::nullopt}}, // not UTF-8
        {"ci 7 !!!!", R{7, std::nullopt}},
    };
    for (const auto& [line, expected] : broken) {
        std::string problem;
        EXPECT_EQ(Wire::clipReply(line, &problem), expected) << line;
        EXPECT_NE(problem, "") << line;
    }
}

TEST(Wire, FileClipReplies) {
    using R = Wire::ClipReply;
    auto item = [](std::string_view name, std::string_view data) {
        return b64(name) + ":" + b64(data);
    };
    // Files whose names can't be used are left out and counted; the rest come through.
    auto leftOut = [](std::vector<ClipFile> files, std::size_t left) {
        return Clip{Clip::Files{std::move(files), left}};
    };
    const std::string good = item("a", "x") + " " + item("b", "y") + " " + item("c", "z");
    const std::vector<ClipFile> abc = {{"a", {'x'}}, {"b", {'y'}}, {"c", {'z'}}};
    // Names go through safeName, so "..\\..\\evil.bat" arrives as "evil.bat". A malformed item,
    // with no colon or bad data, voids the whole file clip. A name that is only unusable, hidden,
    // "..", 256 bytes, not UTF-8 or empty, is dropped and counted while the other files still
    // arrive.
    const std::pair<std::string, std::optional<R>> cases[] = {
        {"cf 1 " + item("a.txt", "hi") + " " + item("b", ""),
         R{1, Clip::files({{"a.txt", {'h', 'i'}}, {"b", {}}})}},
        {"cf 1 " + b64("a") + ":", R{1, Clip::files({{"a", {}}})}}, // empty file
        {"cf 1 " + item("..\\..\\evil.bat", "x"), R{1, Clip::files({{"evil.bat", {'x'}}})}},
        {"cf 1 " + b64("a") + ":" + b64("x:y"), R{1, Clip::files({{"a", {'x', ':', 'y'}}})}},
        {"cf 1 " + b64("a"), R{1, std::nullopt}},                        // no ":"
        {"cf 1 " + item("a", "x") + " " + b64("b"), R{1, std::nullopt}}, // one bad item of two
        {"cf 1 " + b64("a") + ":!!", R{1, std::nullopt}},                // bad data
        {"cf 1 " + item(".hidden", "x"), R{1, leftOut({}, 1)}},
        {"cf 1 " + good + " " + item("..", "w"), R{1, leftOut(abc, 1)}},
        {"cf 1 " + item(std::string(256, 'n'), "w") + " " + good, R{1, leftOut(abc, 1)}},
        {"cf 1 " + good + " " + b64("\xff") + ":" + b64("w"), R{1, leftOut(abc, 1)}},
        {"cf 1 :" + b64("x"), R{1, leftOut({}, 1)}}, // empty name
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(Wire::clipReply(line), expected) << line;
    }
    // decode with no fields or an unknown kind yields nothing, and it refuses an empty picture but
    // accepts an empty text as a text clip.
    EXPECT_FALSE(Wire::decode("cf", {}));
    EXPECT_FALSE(Wire::decode("c", {}));
    EXPECT_FALSE(Wire::decode("x", {"aGk="}));
    EXPECT_FALSE(Wire::decode("ci", {""})); // an empty picture
    EXPECT_EQ(Wire::decode("c", {""}), Clip::text(""));
}

TEST(Wire, ClipLinesRoundTrip) {
    const Clip clips[] = {
        Clip::text("multi word text with\nnew lines and emoji 😀"),
        Clip::image({1, 2, 3, 4, 5}),
        Clip::files({{"report final.pdf", {0, 1, 2}}, {"notes", {}}}),
    };
    for (const auto& clip : clips) {
        // setClip gives "kind payload", and serial 5 is put after the kind to make that a reply
        // line. Because the payload is base64, spaces, newlines and emoji in the text survive the
        // trip.
        std::string line = Wire::setClip(clip);
        std::string kind = line.substr(0, line.find(' '));
        auto reply = Wire::clipReply(kind + " 5 " + line.substr(kind.size() + 1));
        ASSERT_TRUE(reply) << line;
        EXPECT_EQ(reply->clip, clip);
    }
}

std::string display(std::string_view fields) {
    // fields must start with a comma; it lands just before the closing brace of an otherwise
    // complete display.
    return std::string(R"({"key":"1-2-3","name":"Dell","index":0,"x":0,"y":0,"w":1920,)") +
           R"("h":1080,"mmW":600,"mmH":340,"primary":true)" + std::string(fields) + "}";
}

std::string dline(const std::string& json) {
    return "d " + b64(json);
}

TEST(Wire, DisplaysReply) {
    auto two = Wire::displaysReply(dline(
        "[" + display("") + "," + display(R"(,"key":"4-5-6","index":1,"primary":false)") + "]"));
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[0].key, "1-2-3");
    EXPECT_EQ((*two)[1].index, 1);
    EXPECT_EQ((*two)[0].w, 1920);

    EXPECT_EQ(Wire::displaysReply(dline("[]")), std::vector<DisplayInfo>{});

    // seventeen is sixteen, still open, plus one more display and the closing bracket.
    std::string sixteen = "[", seventeen;
    for (int i = 0; i < 16; ++i) {
        sixteen += (i ? "," : "") + display("");
    }
    seventeen = sixteen + "," + display("") + "]";
    sixteen += "]";
    EXPECT_TRUE(Wire::displaysReply(dline(sixteen)));
    // Odd displays are left out, the usable ones kept, the first sixteen at most.
    const std::pair<std::string, std::size_t> partial[] = {
        {"[" + display(R"(,"w":0)") + "," + display(R"(,"key":"4-5-6")") + "]", 1},
        {"[" + display(R"(,"index":-1)") + "," + display(R"(,"key":"a/b")") + "," +
             display(R"(,"key":"7-8-9")") + ",{}]",
         1},
        {seventeen, 16},
    };
    for (const auto& [json, kept] : partial) {
        std::string problem;
        auto list = Wire::displaysReply(dline(json), &problem);
        ASSERT_TRUE(list) << json;
        EXPECT_EQ(list->size(), kept) << json;
        // rfind at position 0 tests that the problem starts with "display list: ".
        EXPECT_EQ(problem.rfind("display list: ", 0), 0u) << problem;
    }
    // Brackets inside a name are text, not nesting.
    EXPECT_TRUE(
        Wire::displaysReply(dline("[" + display(R"(,"name":"[[[[[[[[[[{{{{{{{{{{\"]]")") + "]")));

    // nlohmann keeps the last of two equal keys, so a field is overridden by appending it.
    const std::pair<std::string, std::string> bad[] = {
        {"dx " + b64("[]"), ""}, // not "d" and a space: not a display line at all
        {"d" + b64("[]"), ""},
        {"D " + b64("[]"), ""},
        {"d", ""},
        {"d  " + b64("[]"), "not base64"},
        {"d [1]", "not base64"},
        {dline("{}"), "expected an array"},
        {dline("[{}]"), "missing"},
        {dline("[" + display(R"(,"w":"wide")") + "]"), "expected a number"},
        {dline("[" + display(R"(,"w":0)") + "]"), "no width or height"},
        {dline("[" + display(R"(,"h":-1)") + "]"), "no width or height"},
        {dline("[" + display(R"(,"w":1e400)") + "]"), "overflow"},
        {dline("[" + display(R"(,"mmW":-1e999)") + "]"), "overflow"},
        {dline("[" + display(R"(,"index":-1)") + "]"), "index is negative"},
        {dline("[" + display(R"(,"key":"")") + "]"), "key"},
        {dline("[" + display(R"(,"key":"1/2")") + "]"), "key"},
        {dline("[" + display(R"(,"key":"1 2")") + "]"), "key"},
        {dline("[" + display(R"(,"key":"1\u00a02")") + "]"), "key"},
        {dline("[" + display("") + "]x"), "malformed"},
        {"d " + b64(std::string(Wire::maxDisplaysLine, '[')), "bytes, at most"},
        {dline(std::string(9, '[') + std::string(9, ']')), "nested too deeply"},
        {dline("[" + display(R"(,"x":[[[[[[[[[1]]]]]]]]])") + "]"), "nested too deeply"},
    };
    for (const auto& [line, why] : bad) {
        std::string problem;
        EXPECT_FALSE(Wire::displaysReply(line, &problem)) << line;
        if (why.empty()) {
            EXPECT_EQ(problem, "") << line;
        } else {
            EXPECT_NE(problem.find(why), std::string::npos) << line << " → " << problem;
        }
    }
}

std::string dline(const std::vector<DisplayInfo>& list) {
    // Builds the reply from DisplayInfo values through listToJson, so any text in a key or name
    // arrives as a valid JSON string.
    return dline(DisplayInfo::listToJson(list).dump());
}

TEST(Wire, HostileDisplayKeysAreLeftOutAndNamesCleaned) {
    DisplayInfo good;
    good.key = "4-5-6";
    good.name = "Dell";
    good.w = 1920;
    good.h = 1080;
    // A hostile key drops that display entirely, with a short problem that contains only plain
    // text. A hostile name is cleaned instead, and the + 3 leaves room for a trailing "…", three
    // bytes in UTF-8.
    for (const std::string& text : hostile::all) {
        DisplayInfo bad = good;
        bad.key = text;
        std::string problem;
        auto list = Wire::displaysReply(dline({bad, good}), &problem);
        ASSERT_TRUE(list);
        EXPECT_EQ(*list, std::vector<DisplayInfo>{good}); // the display is left out, not renamed
        EXPECT_NE(problem.find("a display key"), std::string::npos) << problem;
        EXPECT_TRUE(hostile::plain(problem)) << problem;
        EXPECT_LT(problem.size(), 200u);

        DisplayInfo named = good;
        named.name = text;
        list = Wire::displaysReply(dline({named}));
        ASSERT_TRUE(list);
        ASSERT_EQ(list->size(), 1u);
        EXPECT_TRUE(hostile::plain((*list)[0].name)) << (*list)[0].name;
        EXPECT_LE((*list)[0].name.size(), PcText::maxNameChars + 3);
    }
    // nlohmann's message quotes what it last read: here a bidi override and a byte that is
    // not UTF-8.
    std::string problem;
    EXPECT_FALSE(Wire::displaysReply(dline("[\"\xe2\x80\xae\xff\"]"), &problem));
    EXPECT_NE(problem.find("malformed JSON"), std::string::npos) << problem;
    EXPECT_NE(problem.find("\\u202e"), std::string::npos) << problem;
    EXPECT_TRUE(hostile::plain(problem)) << problem;
}

TEST(Wire, CaptureLineIsOneLineWhateverTheLabel) {
    EXPECT_EQ(Wire::capture("3 · Desk"), "cap 1 3 · Desk");
    // Newlines and escape characters in the label are dropped, so the text after them cannot start
    // new lines such as "k 42 1". What remains runs on in one line, capped below 200 bytes.
    const std::string line = Wire::capture(
        "3 · Desk\nk 42 1\nc 1 aW5qZWN0ZWQ=\n\x1b[2J\xe2\x80\xae\xff" + hostile::huge);
    EXPECT_EQ(line.rfind("cap 1 3 · Deskk 42 1c 1 aW5qZWN0ZWQ=[2J", 0), 0u) << line;
    EXPECT_TRUE(hostile::plain(line)) << line;
    EXPECT_LT(line.size(), 200u);
}

TEST(Wire, SafeName) {
    // Only the last part after "/" or "\\" is kept. Whitespace is trimmed, and characters reserved
    // in file names are removed, along with control, C1 and direction marks. The name is refused
    // if it then starts with a dot, is empty, is not UTF-8, or exceeds 255 bytes. The length limit
    // applies to the kept part, so "dir/" plus 255 bytes passes.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"report.pdf", "report.pdf"},
        {"C:\\Users\\me\\..\\secret.txt", "secret.txt"},
        {"../notes.txt", "notes.txt"},
        {"a/b/", "b"},
        {".bashrc", std::nullopt},
        {"..", std::nullopt},
        {".", std::nullopt},
        {"dir/..", std::nullopt},
        {"a<b>c", "abc"},
        {"what?\"*|", "what"},
        {"  spaced name \t", "spaced name"},
        {" .hidden", std::nullopt}, // trimmed first, then refused
        {"", std::nullopt},
        {"///", std::nullopt},
        {"   ", std::nullopt},
        {"<>", std::nullopt},
        {std::string("a\0b\x1f\x7f", 5), "ab"},
        {"a\xc2\x85"
         "b",
         "ab"}, // C1 control
        {"gpj\xe2\x80\xae"
         "exe.txt",
         "gpjexe.txt"},                       // right-to-left override
        {"x\xe2\x81\xa6y\xe2\x81\xa9", "xy"}, // isolates
        {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},
        {"bad\xff", std::nullopt},
        {std::string(255, 'n'), std::string(255, 'n')},
        {std::string(256, 'n'), std::nullopt},
        {"dir/" + std::string(255, 'n'), std::string(255, 'n')},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(Wire::safeName(name), expected) << name;
    }
}

TEST(Wire, PCNames) {
    // At most 64 characters, and lowercase "mac" exactly is refused while "Mac" is taken. Any
    // space, slash, control, invisible or direction mark is refused. A name made only of combining
    // or replacement marks is refused, but a letter followed by its accent is fine.
    const std::pair<std::string, bool> cases[] = {
        {"desk-pc", true},
        {"Büro", true},
        {std::string(64, 'p'), true},
        {std::string(65, 'p'), false},
        {"", false},
        {"mac", false},
        {"Mac", true},
        {"a/b", false},
        {"a b", false},
        {"a\tb", false},
        {"a\xc2\xa0"
         "b",
         false}, // no-break space
        {"a\x01", false},
        {"a\x7f", false},
        {"a\xc2\x90", false}, // C1 control
        {"\xff", false},
        {"pc\xe2\x80\x8f", false}, // right-to-left mark
        {"p\xe2\x80\x8b"
         "c",
         false},                             // zero-width space
        {"\xef\xbb\xbfpc", false},           // byte order mark
        {"\xef\xbf\xbd\xef\xbf\xbd", false}, // only replacement marks
        {"\xcc\x81\xcc\x88", false},         // only combining marks
        {"\xef\xbf\xbd\xcc\x81", false},
        {"e\xcc\x81", true},       // a letter with its accent
        {"pc\xef\xbf\xbd", false}, // a replacement mark: bytes that were not UTF-8 on the way
        {"m\xd0\xb0"
         "c",
         false}, // a Cyrillic "а": reads as this computer's "mac"
    };
    for (const auto& [name, ok] : cases) {
        EXPECT_EQ(Wire::isValidPCName(name), ok) << name;
    }
}

TEST(Wire, CapturedInputLines) {
    using Move = std::pair<std::int64_t, std::int64_t>;
    // fastMove only takes "L m" followed by exactly two integers. input keeps the verb and only
    // the fields that parse as numbers, so "x" is skipped, and a blank line gives nothing.
    const std::pair<std::string, std::optional<Move>> moves[] = {
        {"L m 5 -3", Move{5, -3}},    {"L m  5   -3", Move{5, -3}}, {"L m 5", std::nullopt},
        {"L m 5 -3 1", std::nullopt}, {"L m 5 x", std::nullopt},    {"L k 5 1", std::nullopt},
        {"Lm 5 3", std::nullopt},
    };
    for (const auto& [line, expected] : moves) {
        EXPECT_EQ(Wire::fastMove(line), expected) << line;
    }
    EXPECT_EQ(Wire::input("k 30 1"), (Wire::Input{"k", {30, 1}}));
    EXPECT_EQ(Wire::input("w  -2 x 0"), (Wire::Input{"w", {-2, 0}}));
    EXPECT_EQ(Wire::input("b"), (Wire::Input{"b", {}}));
    EXPECT_FALSE(Wire::input("   "));
}

// With a million six-digit codes, 200 draws expect about 200 × 199 / 2 / 1'000'000 ≈ 0.02 repeats,
// so more than 190 distinct codes is a loose check that codes vary.
TEST(Wire, PairCodesAreSixDigits) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string code = Wire::newPairCode();
        ASSERT_EQ(code.size(), 6u);
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
        seen.insert(code);
    }
    EXPECT_GT(seen.size(), 190u);
}

} // namespace
} // namespace helm
