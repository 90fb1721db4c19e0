#include "app/handover_pdf.h"

#include "common/qt_text.h"
#include "i18n/message_entries.h"
#include "listing/handover_page.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

namespace zeltra::gui {

namespace {

const QString kChartName = QStringLiteral("zeltra-firmware-chart.png");
// The chart is drawn at three times the size it is shown, so that it stays sharp in print.
constexpr int kChartWidth = 1400;
constexpr int kChartShownWidth = kChartWidth / 3;
constexpr int kBarRow = 60;
constexpr int kMargin = 12;
constexpr int kLabelWidth = 620;
constexpr int kCountWidth = 90;
// As the page draws them, so that they differ in black and white too: a version older than another
// device of the same model runs pale and dashed, an unknown one hollow.
const QColor kBarColour(0x3b, 0x6e, 0xa5);
const QColor kOlderColour(0xfd, 0xe3, 0xa7);

void DrawBar(QPainter& painter, const QRect& bar, const FirmwareBar& of) {
    if (of.older) {
        painter.fillRect(bar, kOlderColour);
        painter.setPen(QPen(Qt::black, 2, Qt::DashLine));
        painter.drawRect(bar);
    } else if (of.firmware.empty()) {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(bar);
    } else {
        painter.fillRect(bar, kBarColour);
    }
}

// One bar per model and version: its label, a bar as long as its share of the longest, and its count.
QImage ChartImage(const std::vector<FirmwareBar>& bars) {
    QImage image(kChartWidth, 2 * kMargin + kBarRow * static_cast<int>(bars.size()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(kBarRow / 2);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    int most = 1;
    for (const FirmwareBar& bar : bars)
        most = std::max(most, bar.devices);
    const int barRoom = kChartWidth - kLabelWidth - kCountWidth - 3 * kMargin;
    const QString unknown = ToQString(Text(ItemStringEntry::Unknown));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const FirmwareBar& bar = bars[i];
        const int top = kMargin + kBarRow * static_cast<int>(i);
        const QString version = bar.firmware.empty() ? unknown : DeviceText(bar.firmware);
        const QString label = DeviceText(bar.model) + QStringLiteral("  ") + version;
        painter.setPen(Qt::black);
        painter.drawText(QRect(kMargin, top, kLabelWidth, kBarRow), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(label, Qt::ElideMiddle, kLabelWidth));
        const int length =
            std::max(2, static_cast<int>(static_cast<long long>(barRoom) * bar.devices / most));
        const QRect barRect(kLabelWidth + 2 * kMargin, top + kBarRow / 5, length, kBarRow * 3 / 5);
        DrawBar(painter, barRect, bar);
        painter.setPen(Qt::black);
        painter.drawText(QRect(barRect.right() + kMargin, top, kCountWidth, kBarRow),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::number(bar.devices));
    }
    return image;
}

// The page as rich text lays it out: its first SVG (the chart) replaced by the drawn picture and any other
// left out (rich text would show an SVG's texts as loose words), and its tables as wide as the page, which
// rich text takes from an attribute rather than from the style sheet.
QString RichTextPage(QString html) {
    static const QRegularExpression svg(QStringLiteral("<svg\\b.*?</svg>"),
                                        QRegularExpression::DotMatchesEverythingOption |
                                            QRegularExpression::CaseInsensitiveOption);
    html.replace(QStringLiteral("<table>"), QStringLiteral("<table width=\"100%\" cellpadding=\"3\">"));
    const QRegularExpressionMatch first = svg.match(html);
    if (!first.hasMatch())
        return html;
    const QString picture =
        QStringLiteral("<p><img src=\"%1\" width=\"%2\"></p>").arg(kChartName).arg(kChartShownWidth);
    html.replace(first.capturedStart(), first.capturedLength(), picture);
    return html.replace(svg, QString());
}

} // namespace

QByteArray HandoverPdf(const Site& site, const Site* previous) {
    QTextDocument document;
    document.addResource(QTextDocument::ImageResource, QUrl(kChartName),
                         ChartImage(FirmwareChart(site.devices)));
    document.setHtml(RichTextPage(ToQString(HandoverHtml(site, previous))));

    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setTitle(DeviceText(site.name));
        writer.setCreator(QStringLiteral("Zeltra"));
        document.print(&writer);
    }
    return pdf;
}

} // namespace zeltra::gui
