/*
 * Indexes the entities by name at construction, and separately reports the first fault found,
 * which the stores ask for before opening a database.
 */
#include "kit/data/ObjectModel.h"

#include "kit/base/AppPaths.h"

#include <set>

namespace kit {

ObjectModel::ObjectModel(std::string name, std::vector<EntityDescription> entities)
    : modelName(std::move(name))
    , entityList(std::move(entities))
{
    // Names go in by list order, because entity() uses the position it finds as an index into
    // entityList.
    for (const auto& entity : entityList)
        entityNames.add(entity.name());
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
