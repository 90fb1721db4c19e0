#include "discovery/relay_page.h"

#include "util/debug_log.h"
#include "util/fixed_text.h"
#include "util/header_text.h"

#include <array>
#include <cstring>
#include <string>
#include <unordered_set>

namespace zeltra {

namespace {

constexpr std::array<std::string_view, 5> kTagWords = {"BODY", "HTML", "TABLE", "TITLE", "TR"};
constexpr std::string_view kCellOpen = "<td>";
constexpr std::string_view kCellClose = "</td>";
constexpr std::string_view kHeadCellOpen = "<th>";
constexpr std::string_view kHeadCellClose = "</th>";
constexpr int kPageColumns = 7;
constexpr std::size_t kShortPageLines = 4;

// The line as it shrinks: a front that holds no "<" (so the first tag is never in it), then the
// original line from `rest` on. Tags are only ever removed at the first "<", so every byte is looked at
// a bounded number of times and the cleaning stays linear.
class ShrinkingLine final {
public:
    explicit ShrinkingLine(std::string_view line) : m_line(line) {}

    std::size_t size() const { return m_front.size() + m_line.size() - m_rest; }
    char at(std::size_t i) const {
        return i < m_front.size() ? m_front[i] : m_line[m_rest + i - m_front.size()];
    }

    // Position of the next ">" at or after from, or npos.
    std::size_t nextClose(std::size_t from) const {
        if (from < m_front.size()) {
            if (const std::size_t found = m_front.find('>', from); found != std::string::npos)
                return found;
            from = m_front.size();
        }
        const std::size_t found = m_line.find('>', m_rest + from - m_front.size());
        return found == std::string_view::npos ? found : found - m_rest + m_front.size();
    }

    // The first tag: from the first "<" through the first ">" after it; empty when there is none.
    std::string_view firstTag() {
        const std::size_t open = m_line.find('<', m_rest);
        if (open == std::string_view::npos)
            return {};
        m_front.append(m_line.substr(m_rest, open - m_rest));
        m_rest = open;
        const std::size_t close = m_line.find('>', open);
        if (close == std::string_view::npos)
            return {};
        return m_line.substr(open, close - open + 1);
    }

    // Removes the tag firstTag() returned.
    void removeFirstTag(std::size_t length) { m_rest += length; }

    std::string text() const { return m_front + std::string(m_line.substr(m_rest)); }

private:
    std::string m_front;
    std::string_view m_line;
    std::size_t m_rest = 0;
};

// One cell after another: the text between each opening tag and the next closing tag after it.
class CellReader final {
public:
    CellReader(std::string_view line, std::string_view open, std::string_view close)
        : m_line(line), m_open(open), m_close(close) {}

    bool next(std::string_view& cell) {
        const std::size_t open = m_line.find(m_open, m_at);
        if (open == std::string_view::npos)
            return false;
        const std::size_t start = open + m_open.size();
        const std::size_t close = m_line.find(m_close, start);
        if (close == std::string_view::npos)
            return false;
        cell = m_line.substr(start, close - start);
        m_at = close + m_close.size();
        return true;
    }

private:
    std::string_view m_line;
    std::string_view m_open;
    std::string_view m_close;
    std::size_t m_at = 0;
};

bool HasCell(std::string_view line, std::string_view open, std::string_view close) {
    std::string_view cell;
    return CellReader(line, open, close).next(cell);
}

void SetColumn(tComUnitInfo& record, int column, std::string_view cell) {
    switch (column) {
    case 0:
        CopyText(record.model, cell);
        break;
    case 1:
        CopyText(record.proj, cell);
        break;
    case 2:
        CopyText(record.name, cell);
        break;
    case 3:
        CopyText(record.ip, cell);
        break;
    case 4:
        CopyText(record.trigger_port, cell);
        break;
    case 5:
        CopyText(record.netmask, cell);
        break;
    case 6:
        CopyText(record.mac, cell);
        break;
    default:
        break;
    }
}

} // namespace

std::string RelayPagePath(std::string_view filter) {
    return std::string(kRelayPagePath) + EncodeQueryValue(filter);
}

std::vector<std::string> PageLines(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++start; // CR LF is one line end
    }
    if (lines.size() <= kShortPageLines)
        for (const std::string& line : lines)
            if (line.find(kNoAvailableItems) != std::string::npos)
                return {};
    return lines;
}

RelayPageFetch FetchRelayPage(std::string_view relayAddress, std::string_view path,
                              std::vector<std::string>& lines, int timeoutMs) {
    RelayPageFetch fetch;
    const std::string address = "http://" + std::string(relayAddress) + std::string(path);
    const std::optional<HttpUrl> url = ParseHttpUrl(address);
    if (!url) {
        DebugLog("Not a relay page address: [%s]\n", address.c_str());
        return fetch;
    }
    HttpGetLimits limits;
    limits.connectMs = timeoutMs;
    limits.answerMs = timeoutMs;
    limits.maxBodyBytes = kRelayPageBufferBytes;
    HttpGetResult answer = HttpGet(*url, limits);
    fetch.status = answer.status;
    fetch.httpStatus = answer.httpStatus;
    fetch.connectError = answer.connectError;
    switch (answer.status) {
    case HttpGetStatus::Ok:
    case HttpGetStatus::TimedOut:
    case HttpGetStatus::Truncated:
    case HttpGetStatus::BrokenBody:
        // What came of the page is read, as a browser shows a page that did not finish loading.
        lines = PageLines(answer.body);
        fetch.read = true;
        break;
    case HttpGetStatus::ConnectFailed:
    case HttpGetStatus::SendFailed:
    case HttpGetStatus::NotHttp:
    case HttpGetStatus::HttpError:
        break;
    }
    return fetch;
}

void CleanHtmlLine(std::string& text) {
    ShrinkingLine line(text);
    // At every ">" the scan meets, the first tag is tested against each word in turn and removed when it
    // holds it; the scan goes on at the next position of the shortened line. A first tag that holds none
    // of the words stays first for good, so nothing further can change.
    std::size_t at = 0;
    for (;;) {
        const std::size_t close = line.nextClose(at);
        if (close == std::string::npos)
            break;
        bool removed = false;
        for (const std::string_view word : kTagWords) {
            const std::string_view tag = line.firstTag();
            if (!tag.empty() && ContainsNoCase(tag, word)) {
                line.removeFirstTag(tag.size());
                removed = true;
            }
        }
        if (!removed)
            break;
        at = close + 1;
    }
    text = line.text();
}

void CleanHtml(std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (std::string& line : lines) {
        CleanHtmlLine(line);
        if (!line.empty())
            kept.push_back(std::move(line));
    }
    lines = std::move(kept);
}

ListingLimit PhaseItem(const std::vector<std::string>& lines, DeviceList& devices,
                       std::vector<const tComUnitInfo*>& shown) {
    ListingLimit limit;
    tComUnitInfo record;
    std::memset(&record, 0, sizeof record);
    bool headerSeen = false;
    std::unordered_set<std::string> listed;
    for (const std::string& line : lines) {
        if (!headerSeen) {
            // A page may head its table with "<th>" cells or with "<td>" cells.
            headerSeen = HasCell(line, kCellOpen, kCellClose) || HasCell(line, kHeadCellOpen, kHeadCellClose);
            continue;
        }
        CellReader cells(line, kCellOpen, kCellClose);
        std::string_view cell;
        int column = 0;
        for (; cells.next(cell); ++column)
            if (column < kPageColumns)
                SetColumn(record, column, cell);
        if (column == 0)
            continue; // not a device row
        // A device the page lists again is one device, with what its later line says.
        const std::string key = std::string(FieldText(record.ip)) + '\0' + std::string(FieldText(record.mac));
        if (listed.contains(key))
            devices.replace(record.ip, record.mac, record);
        else if (limit.admit(record)) {
            listed.insert(key);
            shown.push_back(&devices.append(record));
        }
    }
    limit.logLeftOut("Relay page");
    return limit;
}

} // namespace zeltra
