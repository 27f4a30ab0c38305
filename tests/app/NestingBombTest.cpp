// Every reader of JSON from a file, the environment or a PC refuses text nested too deep to
// copy or write safely, with a line that says so, and leaves a stored file in place.
#include "app/DefaultsKeyValues.h"
#include "app/Log.h"
#include "app/SimDisplays.h"
#include "desk/Defaults.h"
#include "guide/Replay.h"
#include "guide/Script.h"
#include "link/Secret.h"
#include "overlays/draw/JumpsLoad.h"
#include "platform/DefaultsFile.h"
#include "platform/linux/FileSecretStore.h"
#include "platform/sim/MemorySecretStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace helm {
namespace {

// A record with `value` under a key its reader ignores.
std::string withIgnored(const std::string& record, const std::string& value) {
    // Replaces the record's opening brace, so the record must start with "{" and have a member.
    // "{\"onboarded\":true}" becomes "{\"ignored\":VALUE,\"onboarded\":true}".
    return "{\"ignored\":" + value + "," + record.substr(1);
}

// levels openers, then "1", then levels closers; nested(2, "[", "]") is "[[1]]".
std::string nested(int levels, const std::string& open, const std::string& close) {
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    text += "1";
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

void write(const std::string& path, const std::string& text) {
    // Binary mode writes the text byte for byte.
    std::ofstream(path, std::ios::binary) << text;
}

// Each reader gets each bomb under a key it ignores. It passes when its report contains its
// phrase, so depth is refused even for a value that would be thrown away.
TEST(NestingBomb, EveryJsonReaderRefusesItWithALine) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    struct Reader {
        const char* name;
        // What the reader says of a record holding the value under a key it ignores.
        std::function<std::string(const std::string& value)> read;
        const char* says;
    };
    const Reader readers[] = {
        {"a recording's script.json",
         [&](const std::string& value) {
             write(root + "/script.json", withIgnored(Script{}.encode(), value));
             std::ostringstream out, err;
             // Replay::run returns 1 on failure and writes the reason to err.
             EXPECT_EQ(Replay::run(root, out, err), 1);
             return err.str();
         },
         "doesn't decode (malformed JSON: nested deeper than 64 levels)"},
        {"defaults.json",
         [&](const std::string& value) {
             const std::string path = root + "/defaults.json";
             write(path, withIgnored("{\"onboarded\":true}", value));
             std::string said;
             // The constructor reads the file and reports through the line callback.
             Defaults d(std::make_unique<DefaultsFile>(path),
                        [&](const std::string& line) { said += line; });
             EXPECT_FALSE(d.value("onboarded"));
             // Set aside whole for the user, never written over.
             EXPECT_FALSE(std::filesystem::exists(path));
             EXPECT_TRUE(std::filesystem::exists(path + ".bad"));
             return said;
         },
         "defaults: unreadable (malformed JSON: nested deeper than 64 levels), kept as "},
        {"the keys kept in the keyring",
         [&](const std::string& value) {
             MemorySecretStore store;
             // The keyring item is itself JSON text. loadKeys reports a failure to decode it
             // through the callback.
             store.items["pc-keys"] = withIgnored(R"({"perPC":{},"legacyNames":[]})", value);
             Defaults memory;
             DefaultsKeyValues values(memory);
             std::string said;
             Secret(store, values, {}, [&](const std::string& line) { said += line; }).loadKeys({});
             return said;
         },
         "\"pc-keys\" doesn't decode (malformed JSON: nested deeper than 64 levels)"},
        {"secrets.json",
         [&](const std::string& value) {
             const std::string path = root + "/secrets.json";
             write(path, withIgnored(R"({"pc-keys":"{}"})", value));
             std::string problem;
             // On failure items() yields nothing and fills problem.
             EXPECT_FALSE(FileSecretStore(path).items(&problem));
             return problem;
         },
         "secrets.json doesn't decode (nested deeper than 64 levels)"},
        {"HELMVANTOR_DISPLAYS",
         [&](const std::string& value) {
             // Wrapped in brackets so the variable holds a JSON list. It is unset afterwards so
             // later readers don't see it.
             setenv("HELMVANTOR_DISPLAYS", ("[" + value + "]").c_str(), 1);
             std::string said;
             // Collects the lines logged while simDisplays reads the variable.
             LogRoute route([&](const std::string& line) { said += line; });
             EXPECT_FALSE(simDisplays());
             unsetenv("HELMVANTOR_DISPLAYS");
             return said;
         },
         "HELMVANTOR_DISPLAYS ignored: malformed JSON: nested deeper than 64 levels"},
        {"a jump recipe file",
         [&](const std::string& value) {
             std::string why;
             EXPECT_FALSE(
                 Jumps::decode(withIgnored(json::dump(Jumps::load()->toJson()), value), &why));
             return why;
         },
         "malformed JSON: nested deeper than 64 levels"},
    };
    // 65 is one past the 64 levels named in the expected lines. The huge counts check that very
    // deep text gets the same refusal.
    const std::pair<const char*, std::string> bombs[] = {
        {"65 lists", nested(65, "[", "]")},
        {"200,000 lists", nested(200000, "[", "]")},
        {"100,000 objects", nested(100000, "{\"a\":", "}")},
    };
    for (const Reader& r : readers) {
        for (const auto& [bomb, value] : bombs) {
            // Names the reader and the bomb in any failure.
            SCOPED_TRACE(std::string(r.name) + ", " + bomb);
            const std::string said = r.read(value);
            EXPECT_NE(said.find(r.says), std::string::npos) << said;
        }
    }
}

} // namespace
} // namespace helm
