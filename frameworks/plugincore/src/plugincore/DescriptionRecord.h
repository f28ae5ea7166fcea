#pragma once

// PluginCoreDescription: the record that the describe call fills in the host-format wrapper's memory
// before any instance exists. A wire format: little-endian int32 fields at fixed offsets, flags as int32
// 0 or 1, texts NUL-terminated and cut to their field. The wrapper alone interprets most flags and
// integers, so those fields are named by their offset.
//
// The regions named notWritten and the reserved word are never written: they keep whatever the wrapper
// put there.

#include <cstddef>
#include <cstdint>

class PluginDefinition;

struct PluginCoreDescription
{
    static constexpr std::size_t kSize = 7764;

    char makerName[64];
    char makerFullName[256];
    char bundleIdentifier[256];
    char shortName[64];
    char productName[64];
    char fullName[256];
    char versionText[64];
    std::int32_t buildNumber;
    std::int32_t revisionNumber;
    std::int32_t integer1032;
    std::int32_t stateVersion;
    std::int32_t flags1040[4];
    std::int32_t integerA;
    std::int32_t integerB;
    std::int32_t integerC;
    std::int32_t flags1068[17];
    std::int32_t reserved1136;
    std::int32_t flag1140;
    std::int32_t notIntegerA;
    std::int32_t editorWidth;
    std::int32_t editorHeight;
    char installPath[1024];
    std::int32_t integer2180;
    char secondShortName[64];
    std::uint8_t notWritten2248[52];
    std::int32_t code2300;
    std::int32_t integer2304;
    char makerNameList[1024];
    std::int32_t makerCode;
    char productNameList[1024];
    char text4360[1024];
    std::uint8_t notWritten5384[1024];
    std::int32_t code6408;
    std::int32_t integer6412;
    std::int32_t flags6416[10];
    std::int32_t integers6456[9];
    std::uint8_t notWritten6492[4];
    std::int32_t integers6496[6];
    std::int32_t flag6520;
    char text6524[64];
    char upperCaseCode[64];
    std::int32_t codes6652[3];
    char productNameAgain[64];
    std::int32_t codes6728[3]; // two four-character codes and an integer
    char symbolMapPath[1024];
};

static_assert(sizeof(PluginCoreDescription) == PluginCoreDescription::kSize);
static_assert(alignof(PluginCoreDescription) == 4);
static_assert(offsetof(PluginCoreDescription, makerName) == 0);
static_assert(offsetof(PluginCoreDescription, makerFullName) == 64);
static_assert(offsetof(PluginCoreDescription, bundleIdentifier) == 320);
static_assert(offsetof(PluginCoreDescription, shortName) == 576);
static_assert(offsetof(PluginCoreDescription, productName) == 640);
static_assert(offsetof(PluginCoreDescription, fullName) == 704);
static_assert(offsetof(PluginCoreDescription, versionText) == 960);
static_assert(offsetof(PluginCoreDescription, buildNumber) == 1024);
static_assert(offsetof(PluginCoreDescription, revisionNumber) == 1028);
static_assert(offsetof(PluginCoreDescription, integer1032) == 1032);
static_assert(offsetof(PluginCoreDescription, stateVersion) == 1036);
static_assert(offsetof(PluginCoreDescription, flags1040) == 1040);
static_assert(offsetof(PluginCoreDescription, integerA) == 1056);
static_assert(offsetof(PluginCoreDescription, integerB) == 1060);
static_assert(offsetof(PluginCoreDescription, integerC) == 1064);
static_assert(offsetof(PluginCoreDescription, flags1068) == 1068);
static_assert(offsetof(PluginCoreDescription, reserved1136) == 1136);
static_assert(offsetof(PluginCoreDescription, flag1140) == 1140);
static_assert(offsetof(PluginCoreDescription, notIntegerA) == 1144);
static_assert(offsetof(PluginCoreDescription, editorWidth) == 1148);
static_assert(offsetof(PluginCoreDescription, editorHeight) == 1152);
static_assert(offsetof(PluginCoreDescription, installPath) == 1156);
static_assert(offsetof(PluginCoreDescription, integer2180) == 2180);
static_assert(offsetof(PluginCoreDescription, secondShortName) == 2184);
static_assert(offsetof(PluginCoreDescription, notWritten2248) == 2248);
static_assert(offsetof(PluginCoreDescription, code2300) == 2300);
static_assert(offsetof(PluginCoreDescription, integer2304) == 2304);
static_assert(offsetof(PluginCoreDescription, makerNameList) == 2308);
static_assert(offsetof(PluginCoreDescription, makerCode) == 3332);
static_assert(offsetof(PluginCoreDescription, productNameList) == 3336);
static_assert(offsetof(PluginCoreDescription, text4360) == 4360);
static_assert(offsetof(PluginCoreDescription, notWritten5384) == 5384);
static_assert(offsetof(PluginCoreDescription, code6408) == 6408);
static_assert(offsetof(PluginCoreDescription, integer6412) == 6412);
static_assert(offsetof(PluginCoreDescription, flags6416) == 6416);
static_assert(offsetof(PluginCoreDescription, integers6456) == 6456);
static_assert(offsetof(PluginCoreDescription, notWritten6492) == 6492);
static_assert(offsetof(PluginCoreDescription, integers6496) == 6496);
static_assert(offsetof(PluginCoreDescription, flag6520) == 6520);
static_assert(offsetof(PluginCoreDescription, text6524) == 6524);
static_assert(offsetof(PluginCoreDescription, upperCaseCode) == 6588);
static_assert(offsetof(PluginCoreDescription, codes6652) == 6652);
static_assert(offsetof(PluginCoreDescription, productNameAgain) == 6664);
static_assert(offsetof(PluginCoreDescription, codes6728) == 6728);
static_assert(offsetof(PluginCoreDescription, symbolMapPath) == 6740);

// Writes every field of the record from the definition except the reserved word and the notWritten
// regions. A text is cut UTF-8-safely to its field size minus one byte, ends with a NUL, and the rest of
// its field is zeroed.
void FillDescriptionRecord(const PluginDefinition& definition, PluginCoreDescription& record);
