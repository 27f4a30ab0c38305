/*
 * Keeps account secrets as one JSON object of string values in a single file, loaded and decoded
 * whole for each lookup and rewritten whole for each change. Reads run through items, which
 * tightens permissions, loads the file and decodes it through itemsOf. Writes and removals run
 * through change, which hands the decoded items to an edit inside the storage's update and encodes
 * the result back. The permission check in tighten happens once per object, and any folder or file
 * it takes away from others is reported through the log.
 */
#include "platform/linux/FileSecretStore.h"

#include "desk/Json.h"
#include "platform/Paths.h"
#include "platform/linux/LogFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace helm {

FileSecretStore::FileSecretStore(std::string path, Log log)
    : file_(std::move(path), mostBytes), log_(std::move(log)) {}

std::string FileSecretStore::standardPath() {
    return paths::dataHome() + "/com.pardwell.pivmor/secrets.json";
}

std::optional<FileSecretStore::Items> FileSecretStore::decode(const std::string& text,
                                                              std::string* why) {
    // Records the reason only when the caller asked for one, and always yields nothing, so each
    // refusal below is a single return.
    auto fail = [why](std::string reason) -> std::optional<Items> {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return std::nullopt;
    };
    // Refused before Qt's parser recurses into it, at the depth every other reader of ours
    // refuses; no file of ours nests deeper than one level.
    if (json::nestsDeeperThan(text, json::maxDepth)) {
        // 64 bytes hold the fixed words plus any int.
        char what[64];
        std::snprintf(what, sizeof what, "nested deeper than %d levels", json::maxDepth);
        return fail(what);
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError) {
        return fail(error.errorString().toStdString());
    }
    if (!doc.isObject()) {
        return fail("not an object");
    }
    Items out;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One non-string value rejects the whole file rather than skipping that entry:
        // {"a":"x","b":1} fails naming "b", so change never rewrites the file without it.
        if (!it.value().isString()) {
            return fail("the value of \"" + it.key().toStdString() + "\" is not a string");
        }
        out[it.key().toStdString()] = it.value().toString().toStdString();
    }
    return out;
}

namespace {

std::string encode(const FileSecretStore::Items& items) {
    QJsonObject object;
    for (const auto& [account, value] : items) {
        object.insert(QString::fromStdString(account), QString::fromStdString(value));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

// The loaded text's items, or nothing with the problem.
std::optional<FileSecretStore::Items> itemsOf(const DefaultsStorage::Loaded& loaded,
                                              const std::string& path, std::string* problem) {
    switch (loaded.status) {
    case DefaultsStorage::Status::absent:
        // A missing file is an empty set: read answers notFound rather than failed, and the first
        // write creates it.
        return FileSecretStore::Items{};
    case DefaultsStorage::Status::failed:
        if (problem != nullptr) {
            *problem = loaded.problem; // names the file
        }
        return std::nullopt;
    case DefaultsStorage::Status::ok:
        break;
    }
    std::string why;
    std::optional<FileSecretStore::Items> items = FileSecretStore::decode(loaded.text, &why);
    // The problem is set only when decoding fails; an absent file leaves it untouched.
    if (!items && problem != nullptr) {
        *problem = path + " doesn't decode (" + why + ")";
    }
    return items;
}

// A mode others share in becomes the owner's alone. Links are left alone: what they point
// at is not ours to change.
std::optional<std::string> makePrivate(const std::string& path, mode_t mode) {
    struct stat st {};
    // lstat sees a link itself rather than its target. A missing path, a link, or a mode without
    // group or other bits gives nothing, so nothing is logged.
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode) || (st.st_mode & 077) == 0) {
        return std::nullopt;
    }
    auto octal = [](mode_t m) {
        char text[16];
        // The file-type bits are masked off, so a plain file with mode 0644 prints as "0644".
        std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(m & 07777));
        return std::string(text);
    };
    if (::chmod(path.c_str(), mode) != 0) {
        return "secrets: " + path + " is open to others (" + octal(st.st_mode) +
               ") and can't be made private: " + std::strerror(errno);
    }
    return "secrets: " + path + " was open to others (" + octal(st.st_mode) + "); made private (" +
           octal(mode) + ")";
}

} // namespace

void FileSecretStore::tighten() {
    // Checked on first use only; a file opened up to others later in the run is not looked at
    // again. The folder is handled before the file.
    std::call_once(tightened_, [this] {
        const std::string folder =
            QFileInfo(QString::fromStdString(path())).absolutePath().toStdString();
        for (const auto& [p, mode] : {std::pair{folder, mode_t{0700}}, {path(), mode_t{0600}}}) {
            if (std::optional<std::string> line = makePrivate(p, mode); line && log_) {
                log_(*line);
            }
        }
    });
}

std::optional<FileSecretStore::Items> FileSecretStore::items(std::string* problem) {
    // Tightened before loading, so the secrets are made private before they are read.
    tighten();
    return itemsOf(file_.load(), path(), problem);
}

SecretStore::Read FileSecretStore::read(const std::string& account) {
    std::string problem;
    std::optional<Items> all = items(&problem);
    if (!all) {
        // The problem names the file and why it failed.
        return {Status::failed, {}, problem};
    }
    auto it = all->find(account);
    if (it == all->end()) {
        return {Status::notFound, {}, {}};
    }
    return {Status::ok, it->second, {}};
}

SecretStore::Outcome FileSecretStore::change(const std::function<void(Items&)>& edit) {
    tighten();
    // Only the user may open the folder, whoever made it first.
    const std::string folder =
        QFileInfo(QString::fromStdString(path())).absolutePath().toStdString();
    // Errors here are ignored; a folder that could not be made shows up as the chmod below
    // failing.
    LogFile::makeFolders(folder);
    if (chmod(folder.c_str(), 0700) != 0) {
        // errno is taken right after chmod, before building strings that could change it.
        const int error = errno;
        return {false, "cannot make " + folder + " private", wholeFile::reason(error)};
    }
    std::string problem;
    std::optional<WriteFailure> failed =
        file_.update([&](const DefaultsStorage::Loaded& loaded) -> std::optional<std::string> {
            std::optional<Items> all = itemsOf(loaded, path(), &problem);
            if (!all) {
                return std::nullopt; // unreadable: left exactly as it is
            }
            edit(*all);
            return encode(*all);
        });
    if (failed) {
        return {false, failed->problem, failed->reason};
    }
    // update succeeded, but an unreadable file leaves the problem set and the outcome false; an
    // empty problem means the edit was saved.
    return {problem.empty(), problem};
}

SecretStore::Outcome FileSecretStore::write(const std::string& account, const std::string& value) {
    return change([&](Items& all) { all[account] = value; });
}

SecretStore::Outcome FileSecretStore::remove(const std::string& account) {
    return change([&](Items& all) { all.erase(account); });
}

void FileSecretStore::removeIfEmpty() {
    // An absent file also decodes as empty, and removing files that aren't there does nothing. A
    // file that fails to load or decode is kept.
    if (std::optional<Items> all = items(); all && all->empty()) {
        QFile::remove(QString::fromStdString(path()));
        QFile::remove(QString::fromStdString(path() + ".lock"));
    }
}

} // namespace helm
