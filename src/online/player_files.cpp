/*
 * Keeps two small files in the configuration folder, with opposite rules for damage. The identity
 * key is made once, under a lock, and a damaged one stops the submission, while damaged online
 * settings are moved aside and the player starts with none. Both are read with the same size bound
 * and written through store::write_file_atomically(). Loading and saving the settings share
 * may_write_remembered, so load_remembered() has to run before save_remembered() for the guard to
 * work.
 */
#include "player_files.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "protocol/leaderboard.h"
#include "store/printable.h"
#include "store/safe_file.h"

namespace rerador::online {

namespace {

constexpr char IDENTITY_FILE[] = "identity";
constexpr char IDENTITY_LOCK[] = "identity.lock";
constexpr char REMEMBERED_FILE[] = "online.conf";
constexpr char REMEMBERED_HEADER[] =
    "# Rerador online settings: the server and the name rerador --submit uses";
constexpr char SERVER_WORD[] = "server";
constexpr char NAME_WORD[] = "name";
constexpr std::size_t MAX_FILE_BYTES = 4096;    // far beyond what either file holds
constexpr std::size_t SERVER_MAX_CHARS = 2048;  // what common servers and proxies take

// Cleared when a damaged online.conf could not be moved aside: it is never written over.
bool may_write_remembered = true;

std::string in_config_folder(const char* name)
{
    const std::string folder = store::config_folder();
    return folder.empty() ? std::string() : folder + "/" + name;
}

bool is_key_text(const std::string& text)
{
    // One final newline is dropped, as load_or_make_key() writes one after the key; a copy put
    // back without it passes too. Anything further is left for is_valid_key() to judge.
    const std::string key =
        !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
    return protocol::is_valid_key(key);
}

// protocol::KEY_BYTES from the kernel's generator, as hex; false with ERROR.
bool make_key(std::string& key, std::string& error)
{
    unsigned char bytes[protocol::KEY_BYTES];
    std::size_t got = 0;
    // getrandom() may return fewer bytes than asked, or stop for a signal before giving any, so
    // the loop goes on from what it already has.
    while (got < protocol::KEY_BYTES) {
        const ssize_t n = getrandom(bytes + got, protocol::KEY_BYTES - got, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = std::string("cannot draw a new identity key: ") + std::strerror(errno);
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    constexpr char HEX_DIGITS[] = "0123456789abcdef";
    key.clear();
    for (const unsigned char byte : bytes) {
        // The high half comes first, and a leading zero is kept: byte 0x0f becomes "0f", so each
        // byte gives two digits.
        key += HEX_DIGITS[byte >> 4];
        key += HEX_DIGITS[byte & 0xf];
    }
    return true;
}

}  // namespace

bool is_valid_server(const std::string& server)
{
    std::size_t host = 0;
    for (const char* scheme : {"http://", "https://"}) {
        if (server.compare(0, std::strlen(scheme), scheme) == 0) {
            host = std::strlen(scheme);
        }
    }
    if (host == 0 || server.size() <= host || server.size() > SERVER_MAX_CHARS ||
        server[host] == '/') {
        return false;
    }
    for (const char c : server) {
        if (!store::is_printable(c) || c == ' ') {
            return false;
        }
    }
    return true;
}

std::string identity_path()
{
    return in_config_folder(IDENTITY_FILE);
}

bool load_or_make_key(std::string& key, std::string& error)
{
    const std::string path = identity_path();
    const std::string folder = store::config_folder();
    if (!store::make_folders(folder, error)) {
        return false;
    }
    // Two submissions started together must end with one key, not two.
    const store::FileLock lock(in_config_folder(IDENTITY_LOCK));
    // The lock object lives to the end of the function, so looking for the key, drawing it and
    // writing it form one step for other submissions: a second one waits or fails here, and does
    // not draw a key between the first one's read and write.
    if (!lock.held()) {
        error = lock.error();
        return false;
    }
    std::string text;
    switch (store::read_file(path, MAX_FILE_BYTES, text, error)) {
        case store::ReadResult::ok:
            if (!is_key_text(text)) {
                error = "the identity key " + path +
                        " is damaged and is left as it is; put back a copy of it, or move it away "
                        "to have a new one made (the names claimed with the old one are then lost)";
                return false;
            }
            key = text.substr(0, protocol::KEY_HEX_DIGITS);
            return true;
        // Only a missing file leads on to a new key. The other results return from the switch, so
        // a file that exists but cannot be used is never replaced.
        case store::ReadResult::missing:
            break;
        case store::ReadResult::too_large:
            error = "the identity key " + path + " is damaged (" + error + ") and is left as it is";
            return false;
        case store::ReadResult::failed:
            error = "cannot read the identity key: " + error;
            return false;
    }
    store::remove_leftovers(path);
    std::string made;
    if (!make_key(made, error)) {
        return false;
    }
    if (!store::write_file_atomically(path, made + "\n", error)) {
        error = "cannot keep the new identity key: " + error;
        return false;
    }
    // Handed out only after the write succeeded: a name claimed with a key that was not kept could
    // not be proved again.
    key = made;
    return true;
}

std::string format_remembered(const Remembered& remembered)
{
    return std::string(REMEMBERED_HEADER) + "\n" + SERVER_WORD + " " + remembered.server + "\n" +
           NAME_WORD + " " + remembered.name + "\n";
}

bool parse_remembered(const std::string& text, Remembered& out)
{
    // Filled apart from the caller's value, so a refused text leaves OUT untouched, even when its
    // first lines were good.
    Remembered read;
    bool seen_server = false;
    bool seen_name = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // A name may hold spaces: the value is the rest of the line.
        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space);
        // "name Ann Lee" splits at the first space into "name" and "Ann Lee". A line without a
        // space is all word and has an empty value.
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (word == SERVER_WORD && !seen_server && is_valid_server(value)) {
            read.server = value;
            seen_server = true;
        } else if (word == NAME_WORD && !seen_name && protocol::is_valid_name(value)) {
            read.name = value;
            seen_name = true;
        } else {
            // An unknown word, a second server or name line, or a malformed value refuses the
            // whole text; nothing is taken from a file that is partly wrong.
            return false;
        }
    }
    if (!seen_server || !seen_name) {
        return false;
    }
    out = read;
    return true;
}

std::string remembered_path()
{
    return in_config_folder(REMEMBERED_FILE);
}

Remembered load_remembered(std::string& note)
{
    note.clear();
    Remembered remembered;
    const std::string path = remembered_path();
    std::string text, error;
    if (path.empty()) {
        return remembered;
    }
    switch (store::read_file(path, MAX_FILE_BYTES, text, error)) {
        case store::ReadResult::missing:
            return remembered;
        case store::ReadResult::ok:
            if (parse_remembered(text, remembered)) {
                return remembered;
            }
            // Text that does not parse goes the same way as a file that is too large: both count
            // as damage and are moved aside below.
            break;
        case store::ReadResult::too_large:
            break;
        case store::ReadResult::failed:
            note = "cannot read the online settings " + path + " (" + error + ")";
            // A file that could not be read may still be good, so it is neither moved aside nor,
            // for the rest of this process, written over.
            may_write_remembered = false;
            return Remembered{};
    }
    const std::string aside = store::move_aside(path, error);
    // Once the damaged file has its new name, the old path is free and saving stays allowed;
    // otherwise a later save would destroy the only copy.
    if (aside.empty()) {
        may_write_remembered = false;
        note = "the online settings " + path + " are damaged and cannot be moved aside (" + error +
               ")";
    } else {
        note = "the online settings " + path + " were damaged and are kept as " + aside;
    }
    return Remembered{};
}

bool save_remembered(const Remembered& remembered, std::string& error)
{
    const std::string path = remembered_path();
    // Nothing sets the flag back to true, so after a failed load each later save in this process
    // is refused with this error.
    if (!may_write_remembered) {
        error =
            "the online settings " + path + " are left as they are, since they could not be read";
        return false;
    }
    // The file is written only once the folders exist, and the error is that of the step that
    // failed.
    return store::make_folders(store::config_folder(), error) &&
           store::write_file_atomically(path, format_remembered(remembered), error);
}

}  // namespace rerador::online
