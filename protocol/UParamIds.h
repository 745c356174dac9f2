/*
 * Lists every parameter identifier once, as rows of ZUDIRIR_PARAM_IDS, an X-macro that each user
 * expands with its own X. Expanded below, it yields one named constant per row. UParamNames.cpp
 * expands the same rows into its name table, where a static_assert stops the build if a number
 * repeats. Display names may repeat: the legacy, current and transit serial numbers all show
 * "SERIAL_NUMBER", and both 12026 and 14001 show "TIME", so only the number identifies a row. The
 * scope column decides whether the console tool names a record or shows it by its number.
 */
#pragma once
// The catalogue of parameter identifiers: every identifier a camera puts in
// its replies and pushed messages, with its display name, the decoder that
// renders its value and which tool knows it. The named constants below and
// the name table (UParamNames) are both made from this one list, so a name and
// its number cannot disagree. Adding an identifier is one line here.
//
// X(constant, number, display name, decoder (TParamKind), known to (TParamScope))

#include <cstdint>

// clang-format off
#define ZUDIRIR_PARAM_IDS(X)                                                               \
  /* Device identity and network, in the reply to MSG_DEVICE_INFO. */                      \
  X(PARAM_SERIAL_NUMBER,                12000, "SERIAL_NUMBER",         Integer,    Both)     \
  X(PARAM_MAC_ADDRESS,                  12001, "MAC_ADDRESS",           MACAddress, Both)     \
  X(PARAM_IP_ADDRESS,                   12002, "IP_ADDRESS",            IPAddress,  Both)     \
  X(PARAM_NETMASK,                      12003, "NETMASK",               IPAddress,  Both)     \
  X(PARAM_GATEWAY,                      12004, "GATEWAY",               IPAddress,  Both)     \
  X(PARAM_DNS,                          12005, "DNS",                   IPAddress,  Both)     \
  X(PARAM_DHCP,                         12007, "DHCP",                  Integer,    Both)     \
  X(PARAM_NETBIOSNAME,                  12008, "NETBIOSNAME",           String,     Both)     \
  X(PARAM_DESCRIPTION,                  12010, "DESCRIPTION",           String,     Both)     \
  X(PARAM_BOARD_CODE,                   12013, "BOARD_CODE",            Integer,    Both)     \
  X(PARAM_BOARD_REVISION,               12014, "BOARD_REVISION",        Integer,    Both)     \
  X(PARAM_TEMPERATURE,                  12019, "TEMPERATURE",           Integer,    Both)     \
  X(PARAM_FPGA_VERSION,                 12020, "FPGA_VERSION",          Integer,    Both)     \
  X(PARAM_CPU_UPTIME,                   12021, "CPU_UPTIME",            Integer,    Both)     \
  X(PARAM_MEMORY_TOTAL_SIZE,            12022, "MEMORY_TOTAL_SIZE",     Integer,    Both)     \
  X(PARAM_MEMORY_USED_SIZE,             12023, "MEMORY_USED_SIZE",      Integer,    Both)     \
  X(PARAM_MEMORY_FREE_SIZE,             12024, "MEMORY_FREE_SIZE",      Integer,    Both)     \
  /* The device clock: read by MSG_GET_DATE_TIME, sent by MSG_SET_DATE_TIME. */            \
  X(PARAM_TIME,                         12026, "TIME",                  DateTime,   Both)     \
  X(PARAM_DEVICE_STATUS,                12033, "DEVICE_STATUS",         Integer,    Both)     \
  X(PARAM_TSK,                          12034, "TSK",                   Data,       Both)     \
  X(PARAM_FILE_NAME,                    12038, "FILE_NAME",             String,     Both)     \
  X(PARAM_FILE_DATA,                    12039, "FILE_DATA",             Data,       Both)     \
  X(PARAM_NUM_HW_CHANNEL,               12040, "NUM_HW_CHANNEL",        Integer,    Both)     \
  X(PARAM_DIGITAL_INPUT_NUMBER,         12041, "DIGITAL_INPUT_NUMBER",  Integer,    Both)     \
  X(PARAM_DIGITAL_OUTPUT_NUMBER,        12042, "DIGITAL_OUTPUT_NUMBER", Integer,    Both)     \
  X(PARAM_DIGITAL_INPUT_STATUS,         12043, "DIGITAL_INPUT_STATUS",  Integer,    Both)     \
  X(PARAM_DIGITAL_OUTPUT_STATUS,        12044, "DIGITAL_OUTPUT_STATUS", Integer,    Both)     \
  X(PARAM_CAM_SIGNATURE,                12518, "CAM_SIGNATURE",         String,     Both)     \
  /* The same identity and network items as older cameras number them. */                  \
  X(PARAM_LEGACY_SERIAL_NUMBER,             0, "SERIAL_NUMBER",         Integer,    Both)     \
  X(PARAM_LEGACY_MAC_ADDRESS,           10000, "MAC_ADDRESS",           MACAddress, Both)     \
  X(PARAM_LEGACY_IP_ADDRESS,            10001, "IP_ADDRESS",            IPAddress,  Both)     \
  X(PARAM_LEGACY_NETMASK,               10002, "NETMASK",               IPAddress,  Both)     \
  X(PARAM_LEGACY_GATEWAY,               10003, "GATEWAY",               IPAddress,  Both)     \
  X(PARAM_LEGACY_DHCP,                  10006, "DHCP",                  Integer,    Both)     \
  X(PARAM_LEGACY_NETBIOSNAME,           10008, "NETBIOSNAME",           String,     Both)     \
  X(PARAM_LEGACY_DESCRIPTION,           10010, "DESCRIPTION",           String,     Both)     \
  /* Further settings in the 10000 range. */                                                \
  X(PARAM_JPEG_QUALITY,                 10015, "JPEG_QUALITY",          Integer,    TestTool) \
  X(PARAM_TIMEZONE,                     10037, "TIMEZONE",              Integer,    TestTool) \
  X(PARAM_TIMEDST,                      10041, "TIMEDST",               Integer,    TestTool) \
  X(PARAM_POINT,                        10069, "POINT",                 Point,      TestTool) \
  X(PARAM_COMPLETION_STATUS,            10082, "COMPLETION_STATUS",     Integer,    TestTool) \
  X(PARAM_FIRMWARE_VERSION_HIGH,        10111, "FIRMWARE_VERSION_HIGH", Integer,    Both)     \
  X(PARAM_FIRMWARE_VERSION_LOW,         10112, "FIRMWARE_VERSION_LOW",  Integer,    Both)     \
  /* A captured picture (MSG_GET_IMAGE; the reply's SourceChannel is its channel). */      \
  X(PARAM_IMAGE,                         2000, "IMAGE",                 Image,      TestTool) \
  X(PARAM_IMAGE_TIME,                    2001, "IMAGE_TIME",            DateTime,   TestTool) \
  /* The content of a MSG_TRANSIT event that a camera pushes. */                           \
  X(PARAM_TRANSIT_DATE,                 14000, "DATE",                  String,     TestTool) \
  X(PARAM_TRANSIT_TIME,                 14001, "TIME",                  String,     TestTool) \
  X(PARAM_TRANSIT_NETBIOSNAME,          14002, "NETBIOSNAME",           String,     TestTool) \
  X(PARAM_TRANSIT_PLATE,                14003, "PLATE",                 String,     TestTool) \
  X(PARAM_TRANSIT_PLATE_STRING,         14004, "PLATE_STRING",          String,     TestTool) \
  X(PARAM_TRANSIT_PLATE_COUNTRY,        14005, "PLATE_COUNTRY",         String,     TestTool) \
  X(PARAM_TRANSIT_NREAD,                14006, "NREAD",                 Integer,    TestTool) \
  X(PARAM_TRANSIT_IMAGENAME,            14007, "IMAGENAME",             String,     TestTool) \
  X(PARAM_TRANSIT_IMAGEPATH,            14008, "IMAGEPATH",             String,     TestTool) \
  X(PARAM_TRANSIT_ID,                   14009, "TRANSIT_ID",            Integer,    TestTool) \
  X(PARAM_TRANSIT_PLATE_MIN_X,          14010, "PLATE_MIN_X",           Integer,    TestTool) \
  X(PARAM_TRANSIT_PLATE_MIN_Y,          14011, "PLATE_MIN_Y",           Integer,    TestTool) \
  X(PARAM_TRANSIT_PLATE_MAX_X,          14012, "PLATE_MAX_X",           Integer,    TestTool) \
  X(PARAM_TRANSIT_PLATE_MAX_Y,          14013, "PLATE_MAX_Y",           Integer,    TestTool) \
  X(PARAM_TRANSIT_SPEED,                14014, "SPEED",                 Integer,    TestTool) \
  X(PARAM_TRANSIT_CLASS,                14015, "CLASS",                 Integer,    TestTool) \
  X(PARAM_TRANSIT_CLASS_STRING,         14016, "CLASS_STRING",          String,     TestTool) \
  X(PARAM_TRANSIT_SERIAL_NUMBER,        14017, "SERIAL_NUMBER",         Integer,    Both)     \
  X(PARAM_TRANSIT_DIRECTION,            14018, "DIRECTION",             String,     TestTool) \
  X(PARAM_TRANSIT_NET_TRIG_ID,          14019, "NET_TRIG_ID",           String,     TestTool) \
  X(PARAM_TRANSIT_IMAGE_BW,             14020, "IMAGE_BW",              Image,      TestTool) \
  X(PARAM_TRANSIT_IMAGE_COL,            14021, "IMAGE_COL",             Image,      TestTool) \
  X(PARAM_TRANSIT_OCRSCORE,             14022, "OCRSCORE",              Integer,    TestTool) \
  X(PARAM_TRANSIT_PLATE_DESC_A,         14023, "PLATE_DESC_A",          String,     TestTool) \
  X(PARAM_TRANSIT_PLATE_DESC_B,         14024, "PLATE_DESC_B",          String,     TestTool) \
  X(PARAM_TRANSIT_ACQUISITION_MODE,     14025, "ACQUISITION_MODE",      String,     TestTool) \
  X(PARAM_TRANSIT_PLATE_STR,            14026, "PLATE_STR",             String,     TestTool) \
  X(PARAM_TRANSIT_PLATE_TRL,            14027, "PLATE_TRL",             String,     TestTool) \
  X(PARAM_TRANSIT_PLATE_ADR,            14028, "PLATE_ADR",             String,     TestTool)
// clang-format on

#define ZUDIRIR_PARAM_CONSTANT(constant, number, name, kind, scope) inline constexpr uint32_t constant = number;
// Each row becomes an inline constexpr uint32_t holding its number, for example PARAM_DHCP =
// 12007, and the name, kind and scope columns are dropped here. The helper macro is undefined at
// once so it does not reach files that include this header. PARAM_13210 below stays outside the
// list, so it gets no table row, and NameParam shows it by its decimal number with its value in
// hex.
ZUDIRIR_PARAM_IDS(ZUDIRIR_PARAM_CONSTANT)
#undef ZUDIRIR_PARAM_CONSTANT

// Sent with MSG_SET_DATE_TIME (one word, 0) and named by no table: a reply
// that carries it shows its number.
inline constexpr uint32_t PARAM_13210 = 13210;
