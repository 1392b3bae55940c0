/*
 * Fills the shop panel's data from a shop box record: the name and sale times are copied, and each
 * of the three staff positions becomes one element in each of the four arrays.
 */
#include "controller/ShopBoxStruct.h"

#include "controller/OCCitizenInfo.h"

#include "model/OrderBoxInfo.h"

#include <cstddef>
#include <memory>

void ShopBoxStruct::setValue(const OrderBoxInfo& info) {
    name = info.name;
    shopStatus = info.shopStatus;
    sellTime = info.sellTime;
    sellOutTime = info.sellOutTime;
    // The arrays are emptied first so that a second call on the same struct replaces the old
    // elements instead of appending to them.
    decorationArray = platform::Value::Array{};
    citizenArray = platform::Value::Array{};
    totalArray = platform::Value::Array{};
    additionArray = platform::Value::Array{};
    for (std::size_t i = 0; i < 3; ++i) {
        totalArray.append(info.totals[i]);
        // A null element rather than a skipped one keeps every array at three elements, so an
        // index always names the same staff position.
        additionArray.append(info.additions[i] > 0 ? platform::Value(info.additions[i]) : platform::Value());
        citizenArray.append(info.staffValues[i] > 0 ? platform::Value(info.staffValues[i])
                                                    : platform::Value());
        // No parts means an empty position.
        const std::vector<int>* parts = info.decorations[i];
        if (parts == nullptr) {
            decorationArray.append(platform::Value());
            continue;
        }
        auto looks = std::make_shared<OCCitizenInfo>();
        looks->setIsDreamJob(info.dreamJob[i]);
        looks->setParts(*parts);
        decorationArray.append(platform::Value::object(looks));
    }
}
