/*
 * Checks PcText's two ways of making text from a PC fit to show under a 64-character cap, and its
 * check that rejects PC names which are not UTF-8 or resemble this computer's names.
 */
#include "link/PcText.h"

#include "support/HostileText.h"

#include <gtest/gtest.h>

namespace helm {
namespace {

TEST(PcText, ShownTextLosesWhatHidesAndEscapedTextAccountsForEveryByte) {
    const struct {
        std::string text, shown, escaped;
    } cases[] = {
        {hostile::esc, hostile::esc.substr(1, 3) + hostile::esc.substr(5),
         "\\x1b[2K\\x1b[1G" + hostile::esc.substr(8)},
        {hostile::nul, "ab", "a\\x00b"},
        {hostile::del, "ab", "a\\x7fb"},
        {hostile::rlo, "Cexelive", "Cexe\\u202elive"},
        {hostile::csi, "a2J", "a\\u009b2J"},
        {hostile::newline, "Deskk 42 1", "Desk\\x0ak 42 1"},
        {hostile::invisible, "ab", "a\\u200bb"},
        {hostile::notUtf8, "bad", "bad\\xff\\xfe"},
        {"\xe2\x82", "", "\\xe2\\x82"}, // cut off
        {hostile::huge, std::string(64, 'k') + "…", std::string(64, 'k') + "…"},
        {std::string(62, 'k') + "\x1b", std::string(62, 'k'), std::string(62, 'k') + "…"},
        {"1 · Büro → links", "1 · Büro → links", "1 · Büro → links"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PcText::shown(c.text, 64), c.shown) << c.text;
        EXPECT_EQ(PcText::escaped(c.text, 64), c.escaped) << c.text; // no half escape at the end
    }
}

TEST(PcText, PCNamesThatAreNotUtf8OrLookLikeThisComputerAreRefused) {
    const struct {
        std::string name, own;
        const char* why; // nothing when the name is taken
    } cases[] = {
        {"m\xd0\xb0"
         "c",
         "", "looks like \"mac\""},                      // a Cyrillic "а"
        {"m\xd0\xb0\xd1\x81", "", "looks like \"mac\""}, // Cyrillic "а" and "с"
        {"rnac", "", "looks like \"mac\""},
        {"Mac", "", nullptr},
        {"PC\xef\xbf\xbd\xef\xbf\xbd", "", "not UTF-8"}, // bytes that were not, on the way here
        {"PC\xff\xfe", "", "not UTF-8"},
        {"Th\xd1\x96nkPad", "ThinkPad", "looks like this computer's own name \"ThinkPad\""},
        {"ThinkPad", "ThinkPad", "own name"},
        {"Thinkpad", "ThinkPad", nullptr},
    };
    for (const auto& c : cases) {
        auto why = PcText::pcNameProblem(c.name, c.own);
        EXPECT_EQ(why.has_value(), c.why != nullptr) << c.name;
        // Only a substring of the reason is compared, so rewording the rest of the message keeps
        // these cases passing.
        if (why && c.why) {
            EXPECT_NE(why->find(c.why), std::string::npos) << *why;
        }
    }
}

} // namespace
} // namespace helm
