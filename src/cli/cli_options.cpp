/*
 * Sorts arguments into option values, flags and positional arguments, checked against the three
 * name sets given at construction. parse() fills the maps that the accessors read, so they report
 * nothing before it runs. It stops at the first bad option and sets error().
 */
#include "cli_options.h"

namespace zeltra::cli {

CliOptions::CliOptions(std::set<std::string> valued, std::set<std::string> flags,
                       std::set<std::string> optionallyValued)
    : m_valued(std::move(valued)), m_flags(std::move(flags)),
      m_optionallyValued(std::move(optionallyValued)) {}

bool CliOptions::parse(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything not starting with "--", including "-x", is positional, and so is a lone "--".
        // Options after "--" are still read as options.
        if (arg.rfind("--", 0) != 0 || arg == "--") {
            m_positional.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Only the first '=' splits: "--file=a=b" gives the name "file" and the value "a=b".
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (m_optionallyValued.contains(name)) {
            m_flagsSeen.insert(name);
            if (equals != std::string::npos)
                m_values[name] = arg.substr(equals + 1);
        } else if (m_flags.contains(name)) {
            if (equals != std::string::npos) {
                m_error = "option --" + name + " takes no value";
                return false;
            }
            m_flagsSeen.insert(name);
        } else if (m_valued.contains(name)) {
            if (equals != std::string::npos) {
                m_values[name] = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                m_values[name] = args[++i];
            } else {
                m_error = "option --" + name + " needs a value";
                return false;
            }
            // A valued option given twice keeps both values in order for values(), while value()
            // returns the last. Optionally valued options are not recorded here.
            m_allValues[name].push_back(m_values[name]);
        } else {
            m_error = "unknown option --" + name;
            return false;
        }
    }
    return true;
}

std::optional<std::string> CliOptions::value(const std::string& name) const {
    const auto it = m_values.find(name);
    if (it == m_values.end())
        return std::nullopt;
    return it->second;
}

std::vector<std::string> CliOptions::values(const std::string& name) const {
    const auto it = m_allValues.find(name);
    return it == m_allValues.end() ? std::vector<std::string>{} : it->second;
}

} // namespace zeltra::cli
