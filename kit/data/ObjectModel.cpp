#include "kit/data/ObjectModel.h"

#include "kit/base/AppPaths.h"

#include <set>

namespace kit {

ObjectModel::ObjectModel(std::string name, std::vector<EntityDescription> entities)
    : modelName(std::move(name))
    , entityList(std::move(entities))
{
}

const EntityDescription* ObjectModel::entity(std::string_view name) const
{
    for (const auto& entity : entityList) {
        if (entity.name() == name)
            return &entity;
    }
    return nullptr;
}

std::string ObjectModel::problem() const
{
    if (!AppPaths::isSafeFileName(modelName))
        return "model name \"" + modelName + "\" is not a safe file name";
    std::set<std::string> seen;
    for (const auto& entity : entityList) {
        if (auto problem = entity.problem(); !problem.empty())
            return problem;
        if (!seen.insert(entity.name()).second)
            return "entity \"" + entity.name() + "\" is declared twice";
    }
    return {};
}

} // namespace kit
