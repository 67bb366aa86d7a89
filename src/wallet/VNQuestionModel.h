#pragma once
// One security question of the service's list: its title and id. Questions
// are told apart by their titles everywhere; the id is kept as it came.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace strido {

struct VNQuestionModel {
    std::string questionTitle;
    std::int32_t qustionId = 0;

    // From one entry {"questionTitle", "questionId"}; a missing title is empty,
    // an id that is not a number (or a numeric text) is 0.
    static VNQuestionModel initWithDict(const nlohmann::json& entry);
};

}  // namespace strido
