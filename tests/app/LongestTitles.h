// Every title of the image at its full 16 characters of the widest letter,
// so that what is laid out for a title is seen at its worst.
#pragma once

#include <string>

#include "model/Titles.h"

inline void StoreLongestTitles() {
  const std::string longest(16, 'W');
  for (int i = 0; i <= 870; ++i) TitleStore(PstTtlPtr(i), longest);
  for (int i = 0; i <= 869; ++i) TitleStore(SngTtlPtr(i), longest);
  for (int i = 0; i <= 63; ++i) TitleStore(SetTtlPtr(i), longest);
  for (int i = 0; i <= 71; ++i) TitleStore(SwTtlPtr(i), longest);
  for (int i = 0; i <= 7; ++i) TitleStore(PgTtlPtr(i), longest);
  for (int i = 0; i <= 15; ++i) TitleStore(DevTtlPtr(i), longest);
}
