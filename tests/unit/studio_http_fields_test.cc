// The fields of HTTP as the studio reads and writes them: a query's values, their decoding, and a
// download's name that injects no header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "studio/http_fields.h"

namespace {

TEST(HttpFields, QueryValuesAreFoundWholeAndDecodedAsAUrlHasThem) {
  const struct {
    const char* query;
    const char* name;
    const char* value;  // as sent
    const char* decoded;
  } cases[] = {
      {"a=1&b=2", "b", "2", "2"},
      {"ab=1&b=2", "b", "2", "2"},  // not the end of another name
      {"b=", "b", "", ""},
      {"a=1", "b", "", ""},
      {"q=Espa%C3%B1a+1", "q", "Espa%C3%B1a+1",
       "Espa\xc3\xb1"
       "a 1"},
      {"q=100%", "q", "100%", "100%"},     // a lone "%" stays
      {"q=%zz%4", "q", "%zz%4", "%zz%4"},  // so does one without two hex digits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(c.value, studio::query_value(c.query, c.name));
    EXPECT_EQ(c.decoded, studio::url_decoded(studio::query_value(c.query, c.name)));
  }
  EXPECT_EQ("/api/state", studio::target_path("/api/state?since=3"));
  EXPECT_EQ("since=3", studio::target_query("/api/state?since=3"));
  EXPECT_EQ("", studio::target_query("/api/state"));
}

TEST(HttpFields, ADownloadsNameNeverInjectsAHeader) {
  EXPECT_EQ("attachment; filename=\"t_1__x_y_.json\"; filename*=UTF-8''t%221%0D%0Ax%5Cy%E2.json",
            studio::attachment("t\"1\r\nx\\y\xe2.json"));
}

}  // namespace
