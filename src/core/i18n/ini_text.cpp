/*
 * Turns INI text into a map of sections, each a map of trimmed key to trimmed value. ParseIni cuts
 * the text into lines, numbers them from 1 and feeds each in turn to an IniReader. The reader
 * remembers which section is being filled and appends each unreadable line to the caller's problem
 * list. take() then moves the result out. Headers and entries share the reader's state, so lines
 * must arrive in file order.
 */
#include "i18n/ini_text.h"

namespace zeltra {

namespace {

// Trims control characters and spaces at both ends, as the classic INI readers do.
std::string_view Trim(std::string_view text) {
    // The cast to unsigned char keeps UTF-8 bytes of 0x80 and up from reading as negative, which
    // would trim them as blanks. Every byte up to and including space counts as blank.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string Quoted(std::string_view text) {
    // Messages show at most 60 bytes of a line: a 70-byte line shows its first 60 and then "...".
    constexpr std::size_t kShown = 60;
    std::string quoted = "\"";
    quoted += text.substr(0, kShown);
    if (text.size() > kShown)
        quoted += "...";
    quoted += "\"";
    return quoted;
}

class IniReader final {
public:
    explicit IniReader(std::vector<IniProblem>& problems) : m_problems(problems) {}

    void readLine(int number, std::string_view raw) {
        const std::string_view line = Trim(raw);
        if (line.empty() || line.front() == ';')
            return;
        if (line.front() == '[')
            readHeader(number, line);
        else
            readEntry(number, line);
    }

    IniSections take() { return std::move(m_sections); }

private:
    void readHeader(int number, std::string_view line) {
        if (line.back() != ']') {
            report(number, "section header without \"]\": " + Quoted(line));
            // Clearing the current section makes the entries after a broken header be reported as
            // outside any section, instead of joining the section before it.
            m_current = nullptr;
            return;
        }
        // Getting here means the line is at least "[]", so the substring is in range; "[ Main ]"
        // gives "Main".
        const std::string name(Trim(line.substr(1, line.size() - 2)));
        if (m_sections.contains(name))
            report(number, "section [" + name + "] repeated; its keys join the first one");
        // Nodes of a std::map do not move when others are inserted, so this pointer stays valid
        // while later headers add sections.
        m_current = &m_sections[name];
    }

    void readEntry(int number, std::string_view line) {
        if (m_current == nullptr) {
            report(number, "line outside any section ignored: " + Quoted(line));
            return;
        }
        // Only the first "=" splits the line: "a=b=c" files the value "b=c" under the key "a".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            report(number, "line without \"=\" ignored: " + Quoted(line));
            return;
        }
        const std::string key(Trim(line.substr(0, equals)));
        if (key.empty()) {
            report(number, "line with an empty key ignored: " + Quoted(line));
            return;
        }
        if (!m_current->emplace(key, std::string(Trim(line.substr(equals + 1)))).second)
            report(number, "key " + Quoted(key) + " repeated; the first value stays");
    }

    void report(int number, std::string what) { m_problems.push_back({number, std::move(what)}); }

    std::vector<IniProblem>& m_problems;
    IniSections m_sections;
    IniSection* m_current = nullptr;
};

} // namespace

IniSections ParseIni(std::string_view text, std::vector<IniProblem>& problems) {
    IniReader reader(problems);
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        ++number;
        if (end == std::string_view::npos) {
            reader.readLine(number, text);
            break;
        }
        reader.readLine(number, text.substr(0, end));
        // A CR LF pair is one line break, and a lone CR or LF is one each. So "a\r\n\rb" gives the
        // lines "a", "" and "b", numbered 1 to 3. A final break adds no empty line, because the
        // loop stops once the text is used up.
        const std::size_t next =
            (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
    return reader.take();
}

} // namespace zeltra
