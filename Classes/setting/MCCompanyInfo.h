/*
 * Describes the store as a plain record without behaviour of its own: the members hold the values,
 * and the KT_RECORD list at the end names those that take part in the key mapping. Texts are
 * optionals, so a value that never came stays distinct from an empty one. A new field needs both
 * its declaration and an entry in that list.
 */
#pragma once
// The store's profile, from the "result" of the store information query.
// Keys are the property names; `functions` and `deviceList` are copied into
// the session at sign-in.

#include "Classes/core/MCCompanyFunction.h"
#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Platform/Foundation/Json.h"

class MCCompanyInfo : public KTObject {
public:
    // Being a plain integer, this cannot tell a missing key from a 0 sent by the server; the same
    // goes for the other three status fields.
    NSInteger aboutUsAuditStaus = 0;
    NSInteger aboutUsEnableStatus = 0;
    std::optional<std::string> address;
    std::optional<std::string> addressUrl;
    std::optional<std::string> addressWap;
    std::optional<std::string> address_icon;
    std::optional<std::string> areaID;
    std::optional<std::string> vexloHomeUrl;
    std::optional<std::string> bus_path;
    std::optional<std::string> car_path;
    std::optional<std::string> cityID;
    // The underscore is part of the name in the KT_RECORD list as well, so a rename has to touch
    // both places.
    std::optional<std::string> className_;
    std::optional<std::string> closeTime;
    std::optional<std::string> companyImage;
    std::optional<std::string> companyIntroduce;
    std::optional<std::string> contact;
    NSInteger contactUsAuditStatus = 0;
    NSInteger contactUsEnableStatus = 0;
    std::optional<std::string> contact_tel;
    std::optional<std::string> desc;
    std::optional<std::string> distID;
    std::optional<std::string> domainHacks;
    std::optional<std::string> entityDescription;
    std::optional<std::string> fax;
    std::optional<std::string> introduceWap;
    std::optional<std::string> latitude;
    std::optional<std::string> logo;
    std::optional<std::string> logoPath;
    std::optional<std::string> longitude;
    std::optional<std::string> majorCuisine;
    std::optional<std::string> mapUrl;
    std::optional<std::string> name;
    std::optional<std::string> objectDescription;
    std::optional<std::string> objectID;
    std::optional<std::string> openTime;
    std::optional<std::string> post_code;
    // A decimal type because a binary double cannot hold a price such as 38.10 exactly.
    std::optional<NSDecimalNumber> pricePerPerson; // yuan, exact
    std::optional<std::string> provinceID;
    std::optional<std::string> short_name;
    std::optional<std::string> tel;
    std::optional<std::string> weekEnd;
    std::optional<std::string> weekStart;
    std::optional<std::string> province;
    std::optional<std::string> city;
    std::optional<std::string> area;
    std::optional<std::string> adminNo;
    // nullopt means no list was given, an empty vector a list without entries.
    std::optional<std::vector<std::shared_ptr<MCCompanyFunction>>> functions;
    // Kept as raw JSON, so its shape is not checked here; it is null until filled, and a reader
    // must test the type before using it.
    Json extInfo;
    std::optional<std::vector<std::string>> deviceList;

    // A member left out of this list still compiles but is not part of the record, so nothing
    // would fill it from a reply.
    KT_RECORD(MCCompanyInfo, KTObject, aboutUsAuditStaus, aboutUsEnableStatus, address, addressUrl, addressWap,
              address_icon, areaID, vexloHomeUrl, bus_path, car_path, cityID, className_, closeTime, companyImage,
              companyIntroduce, contact, contactUsAuditStatus, contactUsEnableStatus, contact_tel, desc, distID,
              domainHacks, entityDescription, fax, introduceWap, latitude, logo, logoPath, longitude, majorCuisine,
              mapUrl, name, objectDescription, objectID, openTime, post_code, pricePerPerson, provinceID,
              short_name, tel, weekEnd, weekStart, province, city, area, adminNo, functions, extInfo, deviceList)
};
