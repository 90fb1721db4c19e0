#include "i18n/language_resources.h"

#include "i18n/localisation.h"
#include "util/debug_log.h"

#include <QFile>
#include <vector>

// The packs live in a static library: nothing would pull their resource object into the program
// without this reference. Q_INIT_RESOURCE must be used outside any namespace.
static void InitLanguagePackResources() {
    Q_INIT_RESOURCE(language_packs);
}

namespace zeltra::gui {

namespace {
constexpr const char* kPackResources[] = {":/lang/english.lng", ":/lang/chinese.lng", ":/lang/french.lng"};
} // namespace

bool LoadLanguagePacksFromResources() {
    InitLanguagePackResources();
    std::vector<PackSource> packs;
    for (const char* name : kPackResources) {
        QFile file(QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly)) {
            DebugLog("Language pack %s: %s\n", name, file.errorString().toLocal8Bit().constData());
            continue;
        }
        const QByteArray bytes = file.readAll();
        packs.push_back({name, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()))});
    }
    return LoadLanguagePacks(packs);
}

} // namespace zeltra::gui
