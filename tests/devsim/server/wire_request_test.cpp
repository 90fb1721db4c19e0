/*
 * Checks that DecodeRequest turns the program's wire-built search and relay-search packets back
 * into their plain text, and gives nothing for empty or cut-short input. It also checks that
 * PlainPacketFlag reads the second comma-separated field as a number, giving -1 when that field is
 * missing or not all digits.
 */
#include "devsim/server/wire_request.h"
#include "discovery/packet.h"
#include "discovery/wire.h"

#include <gtest/gtest.h>

using namespace zeltra;
using namespace zeltra::devsim;

TEST(WireRequest, DecodesTheProgramsRequests) {
    EXPECT_EQ(DecodeRequest(*BuildWirePacket(kFlagSearch, nullptr)), "Brevane,00,????");
    EXPECT_EQ(DecodeRequest(*BuildWirePacket(kFlagRelaySearch, nullptr)), "Brevane,02,????");
}

TEST(WireRequest, AnIncompleteRequestIsNotYetARequest) {
    const std::string wire = *BuildWirePacket(kFlagRelaySearch, nullptr);
    // Cut before the group that carries the terminating NUL: a TCP request may come in pieces.
    EXPECT_FALSE(DecodeRequest(wire.substr(0, wire.size() - 4)));
    // Neither empty input nor the encoding of empty text counts as a request.
    EXPECT_FALSE(DecodeRequest(""));
    EXPECT_FALSE(DecodeRequest(WireEncodeText("")));
}

TEST(WireRequest, FlagIsTheSecondField) {
    EXPECT_EQ(PlainPacketFlag("Brevane,00,????"), 0);
    EXPECT_EQ(PlainPacketFlag("Other,02,????"), 2);
    EXPECT_EQ(PlainPacketFlag("Brevane,03,m,p,n,10.0.0.1"), 3);
    EXPECT_EQ(PlainPacketFlag("Brevane,03"), 3);
    // A missing field, an empty field, letters, trailing letters and a sign each give -1.
    for (const char* text : {"Brevane", "Brevane,", "Brevane,ab,????", "Brevane,1x,????", "Brevane,-1,????"})
        EXPECT_EQ(PlainPacketFlag(text), -1) << text;
}
