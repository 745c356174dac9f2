#pragma once
// Comma-separated text for the exported lists: the device list and the event
// server's message list open in a spreadsheet on the installer's PC.
//
// Fields follow RFC 4180: a field holding a comma, a double quote, CR or LF
// is put in double quotes and its quotes doubled; records end in CR LF. The
// text is UTF-8 and starts with a byte order mark, without which the common
// spreadsheet on Windows reads UTF-8 as its local code page.
//
// Cameras name themselves, and a spreadsheet takes a field that begins with
// "=", "+", "-" or "@" for a formula; such a field gets a leading "'" so it
// stays text. A plain number ("-5", "+3.25") is left as it is.

#include <string>
#include <vector>

using TCsvRecord = std::vector<std::string>;

// One field as it goes into the file.
std::string CsvField(const std::string& utf8);
// One record: its fields joined by commas, followed by CR LF.
std::string CsvRecord(const TCsvRecord& fields);
// A whole file: the byte order mark, the header record, then every record.
std::string CsvDocument(const TCsvRecord& header, const std::vector<TCsvRecord>& records);
