/*
 * Quotes fields, joins them into CR LF records and makes a UTF-8 document with a byte order mark
 * for spreadsheets.
 */
#include "UCsv.h"

namespace {

bool IsPlainNumber(const std::string& s) {
  size_t i = 0;
  // A plain number is one optional sign, then digits with at most one point; a lone "-" or "." has
  // no digit and fails.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      digits = true;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool ReadAsFormula(const std::string& s) {
  if (s.empty()) return false;
  const char first = s.front();
  if (first != '=' && first != '+' && first != '-' && first != '@') return false;
  // "-5" stays as it is, while "-A1", "=SUM" and "@x" get a leading quote.
  return !IsPlainNumber(s);
}

}  // namespace

std::string CsvField(const std::string& utf8) {
  const std::string text = ReadAsFormula(utf8) ? "'" + utf8 : utf8;
  // A field with no comma, quote, CR or LF is written as it is, without quotes.
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string CsvRecord(const TCsvRecord& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvField(fields[i]);
  }
  line += "\r\n";
  return line;
}

std::string CsvDocument(const TCsvRecord& header, const std::vector<TCsvRecord>& records) {
  // The UTF-8 byte order mark comes first, before the header record.
  std::string text = "\xEF\xBB\xBF";
  text += CsvRecord(header);
  for (const TCsvRecord& record : records) text += CsvRecord(record);
  return text;
}
