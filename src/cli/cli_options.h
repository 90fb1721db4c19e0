#pragma once

// A small option reader for the command-line tool: "--name value", "--name=value", bare flags, and flags
// that may carry a value ("--verify" or "--verify=30"), with errors that name the bad option or value.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zeltra::cli {

class CliOptions final {
public:
    // valued: options that take a value; flags: options that do not; optionallyValued: flags that may
    // take one after "=" (flag() tells whether it was given, value() its value).
    CliOptions(std::set<std::string> valued, std::set<std::string> flags,
               std::set<std::string> optionallyValued = {});

    // Parses the arguments; on failure returns false and error() says why.
    bool parse(const std::vector<std::string>& args);

    std::optional<std::string> value(const std::string& name) const;
    // Every value of an option that may be given more than once, in order (value() gives the last).
    std::vector<std::string> values(const std::string& name) const;
    bool flag(const std::string& name) const { return m_flagsSeen.contains(name); }
    const std::vector<std::string>& positional() const { return m_positional; }
    const std::string& error() const { return m_error; }

private:
    std::set<std::string> m_valued;
    std::set<std::string> m_flags;
    std::set<std::string> m_optionallyValued;
    std::map<std::string, std::string> m_values;
    std::map<std::string, std::vector<std::string>> m_allValues;
    std::set<std::string> m_flagsSeen;
    std::vector<std::string> m_positional;
    std::string m_error;
};

} // namespace zeltra::cli
