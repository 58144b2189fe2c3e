#include "components/win32/user_count.h"

#include <windows.h>

#include <string>

#include "components/win32/wide_text.h"

namespace components {

std::string UserCount(std::uint64_t count) {
  const std::wstring digits = std::to_wstring(count);
  wchar_t grouping[16] = L"3;0";
  wchar_t thousands[8] = L",";
  wchar_t decimal[8] = L".";
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SGROUPING, grouping, 16);
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, thousands, 8);
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  // "3;2;0" is 32 in NUMBERFMT's terms: the sizes without the closing 0.
  UINT groups = 0;
  for (const wchar_t* c = grouping; *c != L'\0'; ++c) {
    if (*c >= L'1' && *c <= L'9') groups = groups * 10 + static_cast<UINT>(*c - L'0');
  }
  NUMBERFMTW format{};
  format.NumDigits = 0;
  format.LeadingZero = 1;
  format.Grouping = groups;
  format.lpDecimalSep = decimal;
  format.lpThousandSep = thousands;
  format.NegativeOrder = 1;
  wchar_t written[64];
  if (GetNumberFormatEx(LOCALE_NAME_USER_DEFAULT, 0, digits.c_str(), &format, written, 64) == 0) {
    return std::to_string(count);
  }
  return Narrow(written);
}

}  // namespace components
