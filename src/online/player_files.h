// The player's online files, under the configuration folder: the identity key
// that proves a name on the leaderboard is theirs (`identity`, made on the
// first submission) and the server and name `rerador --submit` remembers
// (`online.conf`). Nothing here touches the network.
#pragma once

#include <cstddef>
#include <string>

namespace rerador::online {

// An http:// or https:// address with a host, without spaces or control characters.
bool is_valid_server(const std::string& server);

// $XDG_CONFIG_HOME/rerador/identity; empty when there is no configuration folder.
std::string identity_path();

// The key as protocol::KEY_HEX_DIGITS lowercase hex digits. Read from the identity
// file, or, when there is none, made from the system's random generator and
// kept there (mode 0600, written safely) before it is used. A damaged file is
// never replaced: a new key would lose the names claimed with the old one.
// False with a one-line ERROR.
bool load_or_make_key(std::string& key, std::string& error);

// What `rerador --submit` remembers after a submission the server took.
struct Remembered {
    std::string server;
    std::string name;
};

// The file's text: a comment, then "server URL" and "name NAME".
std::string format_remembered(const Remembered& remembered);
// False when the text is not one format_remembered could have written.
bool parse_remembered(const std::string& text, Remembered& remembered);

// $XDG_CONFIG_HOME/rerador/online.conf; empty when there is no configuration folder.
std::string remembered_path();

// A missing file gives nothing remembered; an unreadable or damaged one gives
// nothing and a one-line NOTE (a damaged file is kept aside under a new name,
// and one that cannot be moved aside is never written over).
Remembered load_remembered(std::string& note);
// Written safely. False with a one-line ERROR.
bool save_remembered(const Remembered& remembered, std::string& error);

}  // namespace rerador::online
