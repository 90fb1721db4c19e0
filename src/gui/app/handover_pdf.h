#pragma once

// The handover report as PDF: the page HandoverHtml writes, laid out by Qt's rich text and written by
// its PDF writer. Rich text draws no SVG, so the page's firmware chart is drawn here from FirmwareChart()
// and takes the SVG's place as a picture.

#include "listing/site_file.h"

#include <QByteArray>

namespace zeltra::gui {

// The whole PDF, in memory, so that the file can be written whole or not at all.
QByteArray HandoverPdf(const Site& site, const Site* previous);

} // namespace zeltra::gui
