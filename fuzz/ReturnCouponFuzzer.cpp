// The return-coupon activity, its templates and its promotion page from bytes
// to what their screens show: the activity mapped with its rules, the rules'
// text and rows; the templates with their picture addresses; the page's blocks
// laid out as rows and written back as the text a save sends.

#include "fuzz/FuzzSupport.h"

#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/returncoupon/MCAddTextFrame.h"
#include "Classes/returncoupon/MCGetReturnCouponDataInfo.h"
#include "Classes/returncoupon/MCGetReturnTemplates.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/returncoupon/MCReturnCouponVC.h"
#include "Classes/returncoupon/MCReturnRuleCell.h"
#include "Classes/returncoupon/MCReturnTemplateInfo.h"
#include "Classes/returncoupon/MCSavePreviewParam.h"
#include "Platform/Foundation/JsonValue.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::start(true);
    return 0;
}

// Reads one reply in three independent ways: as the activity, as the templates and as the
// promotion page. A reading that does not map is skipped and the next still runs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const JsonParseResult parsed = parseJson(fuzz::text(data, size));
    if (!parsed.ok()) return 0;
    const Json& reply = *parsed.value;
    // Held by reference, so parsed must outlive it; both the activity and the page are mapped from
    // it.
    const Json& body = kt_valueForKey(&reply, "data");

    if (auto activity = MCReturnCouponInfo::kt_instanceWithDictionary(body)) {
        if (activity->rules) {
            (void)MCReturnCouponVC::rulesText(*activity->rules);
            for (const auto& rule : *activity->rules) {
                auto cell = std::make_shared<MCReturnRuleCell>();
                cell->setInfo(rule);
            }
        }
    }

    // The wrapper is mapped from the whole reply and only decides whether the list under "data" is
    // read.
    if (auto templates = MCGetReturnTemplates::kt_instanceWithDictionary(reply)) {
        if (auto list = MCReturnTemplateInfo::kt_instanceArrayWithArray(kt_valueForKey(&reply, "data")))
            for (const auto& t : *list) {
                if (!t) fuzz::fail("a template that is no record");
                (void)MCReturnTemplateInfo::nodePictureURL(std::string("http://127.0.0.1:1/"), t->headImageUrl);
                (void)MCReturnTemplateInfo::mobileSitePictureURL(t->headImageUrl);
            }
    }

    if (auto page = MCGetReturnCouponDataInfo::kt_instanceWithDictionary(body)) {
        std::vector<std::shared_ptr<MCNewAddContentInfo>> blocks;
        // Without news the loop runs over an empty list, so the writing back below is also tried
        // with no blocks.
        for (const auto& block : page->news.value_or(std::vector<std::shared_ptr<MCNewAddContentInfo>>{})) {
            if (!block) continue;
            MCAddTextFrame frame;
            frame.setInfo(block);
            // Laid out with no image. A height of 0 passes; NaN, an infinity or a negative one
            // does not.
            const double h = frame.layoutWithImage(nullptr);
            if (!std::isfinite(h) || h < 0) fuzz::fail("a block of no sensible height");
            // Null blocks were skipped above, so newsWithBlocks gets only records that have been
            // laid out.
            blocks.push_back(block);
        }
        const std::string news = MCSavePreviewParam::newsWithBlocks(blocks);
        // Asks only that the text parses, for an empty list too; the blocks in it are not compared
        // with those read.
        if (!parseJson(news).ok()) fuzz::fail("the blocks written back are no JSON");
    }
    return 0;
}
