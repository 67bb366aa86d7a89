/*
 * Parses bill rows and issues the two bill requests. initWithDict reads action, amt, date and
 * balance through the shared reply helpers, falling back to 0 or empty text. The list request
 * turns a successful array payload into models, skipping entries that are not objects. It reports
 * any other payload as a failure carrying the server-error text. The totals request passes its
 * reply through unchanged. Neither calls an empty callback.
 */
#include "wallet/VNBillService.h"

#include "core/service/ReplyValues.h"

namespace strido {

namespace {
// A string is returned as it is and a number as its JSON text. A missing or null member, or one of
// any other kind, gives "".
std::string textOf(const nlohmann::json& row, const char* key) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number()) return it->dump();
    return {};
}
}  // namespace

VNBillModel VNBillModel::initWithDict(const nlohmann::json& row) {
    VNBillModel m;
    // Anything but an object gives the default model: type 0 and empty texts.
    if (!row.is_object()) return m;
    // The kind of the bill, a code; one that is no code reads as none (0).
    m.tradeType = net::codeValue(net::member(row, "action")).value_or(0);
    // Sums that are no figure (or negative: the sign is the kind's) are missing.
    m.tradeAmount = net::yuanText(net::member(row, "amt")).value_or("");
    m.tradeDate = textOf(row, "date");
    m.bananceAmt = net::yuanText(net::member(row, "balance")).value_or("");
    return m;
}

// The page goes out as decimal text; the size is always kPageSize.
void VNBillService::getBillListWithTypecurrPagecallback(const std::string& type, int page, BillListBlock block) {
    callApp(VNBaseHandle::kGET, "strido/security/cash/cashList",
            {{"type", type}, {"size", kPageSize}, {"page", std::to_string(page)}},
            [block = std::move(block)](const VNResponse& reply) {
                if (!block) return;
                std::vector<VNBillModel> rows;
                if (!reply.isSuccess) {
                    block(reply, rows);
                    return;
                }
                const auto& content = reply.content();
                if (!content.is_array()) {
                    // A copy keeps the reply's other fields, such as its code, while marking it
                    // failed with the generic server text.
                    VNResponse failed = reply;
                    failed.isSuccess = false;
                    failed.responseContent = net::kServerErrorText;
                    block(failed, rows);
                    return;
                }
                rows.reserve(content.size());
                for (const auto& row : content)
                    if (row.is_object()) rows.push_back(VNBillModel::initWithDict(row));
                block(reply, rows);
            });
}

void VNBillService::getAccountTotalAmtWithCallback(ResponseBlock block) {
    callApp(VNBaseHandle::kGET, "strido/security/income/getHistoryIncome", nullptr, [block = std::move(block)](
                                                                                       const VNResponse& reply) {
        if (block) block(reply);
    });
}

}  // namespace strido
