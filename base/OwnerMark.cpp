#include "base/OwnerMark.h"

#include <unistd.h>

#include <fstream>

namespace softhyph {

namespace {

bool IsDigits(std::string_view text) {
    if (text.empty() || text.size() > 20)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool IsLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The start time of process `pid` (field 22 of its stat, counted after the command name, which
// ends at the last ')' and may hold spaces and parentheses); nothing when there is no such
// process.
std::optional<std::string> StartTimeOf(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    // After ") " come the state (field 3) and on; the start time is the 20th from there.
    std::size_t at = close + 2;
    for (int field = 3; field < 22; ++field) {
        at = line.find(' ', at);
        if (at == std::string::npos)
            return std::nullopt;
        ++at;
    }
    const std::size_t end = line.find(' ', at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace

std::string OwnerMark() {
    const std::string pid = std::to_string(::getpid());
    return pid + "-" + StartTimeOf(pid).value_or("0");
}

bool IsOwnerGone(std::string_view mark) {
    const std::size_t dash = mark.find('-');
    if (dash == std::string_view::npos || !IsDigits(mark.substr(0, dash)) ||
        !IsDigits(mark.substr(dash + 1)))
        return false;
    // Without /proc a live owner cannot be told from a dead one.
    if (!StartTimeOf(std::to_string(::getpid())))
        return false;
    const std::optional<std::string> started = StartTimeOf(std::string(mark.substr(0, dash)));
    return !started || *started != mark.substr(dash + 1);
}

std::optional<std::string_view> MarkAfter(std::string_view name, std::size_t start) {
    constexpr std::size_t kRandom = 6;  // mkstemp's and mkdtemp's XXXXXX
    if (start > name.size() || name.size() - start < kRandom + 4)
        return std::nullopt;
    const std::string_view rest = name.substr(start);
    const std::string_view random = rest.substr(rest.size() - kRandom);
    const std::string_view mark = rest.substr(0, rest.size() - kRandom - 1);
    if (rest[rest.size() - kRandom - 1] != '-')
        return std::nullopt;
    for (const char c : random)
        if (!IsLetterOrDigit(c))
            return std::nullopt;
    const std::size_t dash = mark.find('-');
    if (dash == std::string_view::npos || !IsDigits(mark.substr(0, dash)) ||
        !IsDigits(mark.substr(dash + 1)))
        return std::nullopt;
    return mark;
}

}  // namespace softhyph
