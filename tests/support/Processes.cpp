#include "tests/support/Processes.h"

#include <signal.h>

#include <fstream>
#include <string>

namespace softhyph::support {

bool IsGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return ::kill(pid, 0) != 0;
    // The state follows the command name, which ends at the last ')'.
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() &&
           (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

}  // namespace softhyph::support
