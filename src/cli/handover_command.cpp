#include "handover_command.h"

#include "cli_command.h"
#include "cli_options.h"
#include "listing/handover_page.h"
#include "util/header_text.h"
#include "util/replace_file.h"
#include "util/utf8_path.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace zeltra::cli {

namespace {

bool NameEndsWith(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() && EqualsNoCase(name.substr(name.size() - ending.size()), ending);
}

// Whether two names reach one file (the same name spelled otherwise, or a link); false when either is none.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(Utf8Path(a), Utf8Path(b), error);
}

// The site saved in the file, or nothing when it is refused, with the reason on err.
std::optional<Site> ReadSite(const CommandCall& call, const std::string& path) {
    SiteRead read = ReadSiteFile(path);
    if (!read.site)
        call.err << "zeltra-cli handover: " << path << ": " << read.problem << " Nothing written.\n";
    return std::move(read.site);
}

} // namespace

int RunHandoverCommand(const CommandCall& call) {
    const CliOptions& options = call.options;
    if (!options.positional().empty())
        return UsageError(call, "unexpected argument '" + options.positional().front() + "'");
    const std::optional<std::string> sitePath = options.value("site");
    const std::optional<std::string> outPath = options.value("out");
    if (!sitePath || sitePath->empty())
        return UsageError(call, "--site needs the saved site's file");
    if (!outPath || outPath->empty())
        return UsageError(call, "--out needs the name of the page to write");
    if (NameEndsWith(*outPath, ".pdf"))
        return UsageError(call,
                          "--out " + *outPath +
                              ": zeltra-cli writes the report as HTML; the window's \"Handover report...\" "
                              "writes PDF");
    // A page written over the site file it was made from would lose the visit.
    if (!NameEndsWith(*outPath, ".html") && !NameEndsWith(*outPath, ".htm"))
        return UsageError(call, "--out " + *outPath + ": the page's name must end in .html or .htm");
    // A site file may be named like a page all the same.
    for (const std::optional<std::string>& input : {sitePath, options.value("compare")})
        if (input && SameFile(*input, *outPath))
            return UsageError(call, "--out " + *outPath + ": it is the site file the page is made from");

    const std::optional<Site> site = ReadSite(call, *sitePath);
    if (!site)
        return kUsageExit;
    std::optional<Site> previous;
    if (const std::optional<std::string> comparePath = options.value("compare")) {
        previous = ReadSite(call, *comparePath);
        if (!previous)
            return kUsageExit;
    }
    std::string error;
    if (!ReplaceFileContent(*outPath, HandoverHtml(*site, previous ? &*previous : nullptr), error)) {
        call.err << "zeltra-cli handover: " << *outPath << " was not written: " << error << '\n';
        return 1;
    }
    return 0;
}

} // namespace zeltra::cli
