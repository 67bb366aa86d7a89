/*
 * Reads one question entry from JSON; a missing or mistyped field gives an empty title or id 0.
 */
#include "wallet/VNQuestionModel.h"

#include "core/service/ReplyValues.h"

namespace strido {

VNQuestionModel VNQuestionModel::initWithDict(const nlohmann::json& entry) {
    VNQuestionModel model;
    model.questionTitle = net::textValue(net::member(entry, "questionTitle")).value_or("");
    model.qustionId = net::codeValue(net::member(entry, "questionId")).value_or(0);
    return model;
}

}  // namespace strido
