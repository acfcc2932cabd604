#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace wf {

class Log;

/// Opens web addresses in the system browser.
///
/// Only plain web addresses pass: "http://" or "https://" (any letter case), a host of
/// letters, digits, '-' and '.' (or a bracketed IPv6 literal) with an optional numeric
/// port, no user information, and nothing but printable ASCII without spaces anywhere.
/// Anything else is refused with the log line "Refused to open address: <reason>".
/// An accepted address is reported to the open observer, then handed unchanged to the
/// launcher. Main thread only.
class Browser {
public:
    /// Starts something that shows the address; returns whether that could be started.
    /// Must not block the frame.
    using Launcher = std::function<bool(const std::string& address)>;
    using OpenObserver = std::function<void(const std::string& address)>;

    /// The log must outlive the browser.
    Browser(Log& log, Launcher launcher);

    /// Checks, reports and launches; false when refused or when the launcher failed.
    bool open(std::string_view address);

    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
    /// Hears every accepted address, before it is launched.
    void setOpenObserver(OpenObserver observer) { observer_ = std::move(observer); }

    /// Why the address would be refused, or nothing when it is accepted.
    [[nodiscard]] static std::optional<std::string> refusalReason(std::string_view address);

    /// Runs program (found on PATH) with the address as its only argument, directly and
    /// never through a shell. Returns once the program is started; the child is reaped in
    /// the background so none is left behind. Failures to start are logged.
    [[nodiscard]] static Launcher desktopLauncher(Log& log, std::string program = "xdg-open");

    /// Opens nothing and reports success: for headless runs, where the open observer is
    /// the only witness.
    [[nodiscard]] static Launcher headlessLauncher();

private:
    Log* log_;
    Launcher launcher_;
    OpenObserver observer_;
};

} // namespace wf
