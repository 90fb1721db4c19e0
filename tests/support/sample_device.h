#pragma once

// Device records for tests: a camera as a search lists it, for tests that open dialogs on devices without
// searching, and a record with only the fields a test cares about.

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

// The fields of a DeviceRecord; those left out stay empty.
struct RecordFields {
    const char* name = "";
    const char* proj = "";
    const char* ip = "";
    const char* port = "";
    const char* netmask = "";
    const char* gateway = "";
    const char* dns = "";
    const char* mac = "";
    const char* idpw = "";
};

inline zeltra::tComUnitInfo DeviceRecord(const RecordFields& fields) {
    zeltra::tComUnitInfo d{};
    zeltra::CopyText(d.name, fields.name);
    zeltra::CopyText(d.proj, fields.proj);
    zeltra::CopyText(d.ip, fields.ip);
    zeltra::CopyText(d.trigger_port, fields.port);
    zeltra::CopyText(d.netmask, fields.netmask);
    zeltra::CopyText(d.gateway, fields.gateway);
    zeltra::CopyText(d.dns, fields.dns);
    zeltra::CopyText(d.mac, fields.mac);
    zeltra::CopyText(d.idpw, fields.idpw);
    return d;
}
