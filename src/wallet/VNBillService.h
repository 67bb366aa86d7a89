#pragma once
// The bills: one page of the account's transactions of a kind, and the
// account's totals per kind. A bill row arrives as {action, amt, date, balance}.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/service/VNBaseService.h"

namespace strido {

struct VNBillModel {
    std::int64_t tradeType = 0;  // 1 in, 2 out, 3 earnings, anything else a reward
    std::string tradeAmount;
    std::string tradeDate;
    std::string bananceAmt;  // the balance after the transaction (kept, not shown)
    std::string tradeSeq, payWay;

    // One row of the reply; texts may come as numbers, a null date is "".
    static VNBillModel initWithDict(const nlohmann::json& row);
};

class VNBillService : public VNBaseService {
public:
    static constexpr const char* kPageSize = "10";
    // The page's rows, in the reply's order, with the reply; no rows on failure.
    using BillListBlock = std::function<void(const VNResponse&, const std::vector<VNBillModel>&)>;

    // GET strido/security/cash/cashList with type, size "10" and page. A
    // successful reply whose payload is not a list of rows is a failure.
    static void getBillListWithTypecurrPagecallback(const std::string& type, int page, BillListBlock block);
    // GET strido/security/income/getHistoryIncome: balance, income,
    // rechargeAmt, withrawAmt, rewardAmt; the reply as it came.
    static void getAccountTotalAmtWithCallback(ResponseBlock block);
};

}  // namespace strido
