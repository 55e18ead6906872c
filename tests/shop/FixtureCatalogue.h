#pragma once
// One small catalogue for every shop test, in the form of the reply to "Ass":
//   groups   0 currencies, 1 frames (kind 1), 2 smileys (kind 2), 30 tiles (kind 1, no product
//            listed: an empty group), 40 bundles, 50 tables (kind 7), 60 an empty group with no
//            assets, listed in an order other than their sort keys
//   assets   0, 10; frames 400 (owned), 401, 409 (owned twice, neither text nor icon in the
//            package); smileys 201 (owned); tiles 301;
//            table 501; bundle 4001
//   products 1001 "Gold" listed under 401 and 409 (twice in one group), 1002 "Ruby" under 409,
//            2001 smileys, 4001 a bundle with an end time and three contents, 5001 a table
//            without a price entry, 6001 a gems pack (r 10), 7001 a points pack (r 0)

#include <string>
#include <vector>

#include "foundation/Json.h"

namespace shoptest {

// The ids of the rows, in order.
inline std::vector<int> Ids(const Json& rows) {
    std::vector<int> ids;
    for (const Json& row : rows.Elements())
        ids.push_back(row["id"].AsInt());
    return ids;
}

inline std::string FixtureCatalogueText() {
    return R"([
  [{"id":0,"g":0,"c":1000,"s":0},{"id":10,"g":0,"c":100,"s":1},
   {"id":409,"g":1,"c":2,"s":3},{"id":400,"g":1,"c":1,"s":1},{"id":401,"g":1,"c":0,"s":2},
   {"id":201,"g":2,"c":1,"s":1},{"id":301,"g":30,"c":0,"s":1},{"id":501,"g":50,"c":0,"s":1},
   {"id":4001,"g":40,"c":0,"s":1}],
  [{"id":2,"s":2,"e":2},{"id":0,"s":0,"e":0},{"id":1,"s":1,"e":1},{"id":30,"s":3,"e":1},
   {"id":50,"s":4,"e":7},{"id":40,"s":5,"e":0},{"id":60,"s":6,"e":1}],
  [{"id":1002,"n":"Ruby","u":"ruby","d":"","a":[{"id":10,"ct":-20,"c":-20,"t":0},{"id":409,"ct":1,"c":1,"t":0}],"r":[409],"s":1,"p":""},
   {"id":1001,"n":"Gold","u":"gold","d":"","a":[{"id":0,"ct":-500,"c":-500,"t":0},{"id":401,"ct":1,"c":1,"t":0}],"r":[401,409],"s":2,"p":""},
   {"id":2001,"n":"Smiles","u":"http://127.0.0.1:1/smiles.png","d":"","a":[{"id":0,"ct":-300,"c":-300,"t":0},{"id":201,"ct":1,"c":1,"t":0}],"r":[201],"s":1,"p":""},
   {"id":4001,"n":"Starter","u":"starter","d":"Three things","a":[{"id":0,"ct":-800,"c":-800,"t":1767225600},{"id":401,"ct":1,"c":1,"t":0},{"id":0,"ct":500,"c":500,"t":0},{"id":201,"ct":0,"c":3,"t":0}],"r":[4001],"s":1,"p":""},
   {"id":5001,"n":"Table","u":"table","d":"","a":[{"id":501,"ct":1,"c":1,"t":0}],"r":[501],"s":1,"p":""},
   {"id":6001,"n":"100 gems","u":"gems","d":"","a":[{"id":10,"ct":100,"c":100,"t":0}],"r":[10],"s":1,"p":"gems_100"},
   {"id":7001,"n":"1000 points","u":"points","d":"","a":[{"id":10,"ct":-10,"c":-10,"t":0},{"id":0,"ct":1000,"c":1000,"t":0}],"r":[0],"s":1,"p":""}],
  false
])";
}

inline Json FixtureCatalogue() {
    return Json::Parse(FixtureCatalogueText());
}

}  // namespace shoptest
