#pragma once

// A camera record as a search lists it, for tests that open dialogs on devices without searching.

#include "discovery/com_unit_info.h"
#include "util/fixed_text.h"

inline zeltra::tComUnitInfo SampleCamera(const char* ip, const char* mac, const char* idpw = "0",
                                         const char* name = "Plain") {
    zeltra::tComUnitInfo d{};
    zeltra::CopyText(d.model, "MP-2130");
    zeltra::CopyText(d.proj, "MegaPixelCamera");
    zeltra::CopyText(d.name, name);
    zeltra::CopyText(d.ip, ip);
    zeltra::CopyText(d.netmask, "255.255.0.0");
    zeltra::CopyText(d.gateway, "10.77.0.254");
    zeltra::CopyText(d.dns, "10.77.0.253");
    zeltra::CopyText(d.mac, mac);
    zeltra::CopyText(d.idpw, idpw);
    zeltra::CopyText(d.vendor, "Brevane");
    zeltra::CopyText(d.trigger_port, "80");
    return d;
}
