/*
 * Checks a web address by hand and passes it on only if every test succeeds. The check is a static
 * function without side effects, so callers can ask for the reason without opening anything; open
 * uses the same function, then calls the observer and the launcher in that order. The text is
 * never rewritten or normalised on the way.
 */
#include "platform/core/Browser.h"

#include "platform/core/Log.h"

namespace wf {

namespace {

// The prefix must be given in lower case, since only the text's letters are folded. The folding is
// plain ASCII and does not depend on the locale.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHexOrColonOrDot(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

bool isValidHostName(std::string_view host)
{
    // The first character must be a letter or digit, so a host such as "-a" or ".a" is refused.
    if (host.empty() || !isAlnum(host.front())) {
        return false;
    }
    for (char c : host) {
        if (!isAlnum(c) && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

bool isValidPort(std::string_view port)
{
    // Five digits at most keep the value at 99999 or less, so the sum below cannot overflow before
    // it is compared with 65535.
    if (port.empty() || port.size() > 5) {
        return false;
    }
    int value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value <= 65535;
}

} // namespace

Browser::Browser(Log& log, Launcher launcher) : log_(&log), launcher_(std::move(launcher)) {}

bool Browser::open(std::string_view address)
{
    if (const auto reason = refusalReason(address)) {
        log_->writef("Refused to open address: {}", *reason);
        return false;
    }
    const std::string accepted(address);
    // The observer runs before the launcher is looked at, so it hears an accepted address even
    // when none is set and open returns false.
    if (observer_) {
        observer_(accepted);
    }
    if (!launcher_) {
        log_->write("No browser is set up to open addresses");
        return false;
    }
    return launcher_(accepted);
}

std::optional<std::string> Browser::refusalReason(std::string_view address)
{
    if (address.empty()) {
        return "the address is empty";
    }
    for (char c : address) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // be reported by the wrong comparison.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) {
            return "the address contains spaces, control or non-ASCII characters";
        }
    }

    std::string_view rest;
    if (startsWithNoCase(address, "https://")) {
        rest = address.substr(8);
    } else if (startsWithNoCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return "only http and https addresses are opened";
    }

    // The authority ends at the first '/', '?' or '#'; if none is there, find_first_of gives npos
    // and substr takes the whole rest. From "host:8080/a?b" it takes "host:8080".
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Text before an '@' can pass for the host while the real one follows it. An '@' later, in the
    // path or query, is accepted.
    if (authority.find('@') != std::string_view::npos) {
        return "the address carries user information";
    }

    std::string_view port;
    bool hasPort = false;
    // Bracketed hosts contain colons themselves, so they are split at the closing bracket before
    // any colon is read as the start of a port.
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        // A closing bracket at index 1 means "[]", an empty host.
        if (close == std::string_view::npos || close == 1) {
            return "the host is not valid";
        }
        for (char c : authority.substr(1, close - 1)) {
            if (!isHexOrColonOrDot(c)) {
                return "the host is not valid";
            }
        }
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return "the host is not valid";
            }
            hasPort = true;
            port = after.substr(1);
        }
    } else {
        // Splitting at the first colon leaves any further one in the port, where the digit test
        // refuses it: "a:1:2" gives the port "1:2".
        const std::size_t colon = authority.find(':');
        const std::string_view host = authority.substr(0, colon);
        if (host.empty()) {
            return "the address has no host";
        }
        if (!isValidHostName(host)) {
            return "the host is not valid";
        }
        if (colon != std::string_view::npos) {
            hasPort = true;
            port = authority.substr(colon + 1);
        }
    }
    // The flag tells a missing port from an empty one: "host" passes, while "host:" is refused.
    if (hasPort && !isValidPort(port)) {
        return "the port is not valid";
    }
    return std::nullopt;
}

Browser::Launcher Browser::headlessLauncher()
{
    return [](const std::string&) { return true; };
}

} // namespace wf
