// ObjectModel: the named set of entities one store holds.
//
// The name also names the store file ("<name>.sqlite" under the app's
// Library folder), so it must be a safe file name.
#pragma once

#include "kit/data/EntityDescription.h"
#include "kit/data/detail/NameKeys.h"

#include <string>
#include <string_view>
#include <vector>

namespace kit {

class ObjectModel {
public:
    ObjectModel(std::string name, std::vector<EntityDescription> entities);

    const std::string& name() const { return modelName; }
    const std::vector<EntityDescription>& entities() const { return entityList; }
    // The entity called `name`, or null. Inline, so a name written out where
    // it is called (each new object names its entity) is hashed as the
    // program is compiled.
    [[gnu::always_inline]] const EntityDescription* entity(std::string_view name) const
    {
        auto index = entityNames.find(name, [this](std::size_t index) -> const std::string& { return entityList[index].name(); });
        return index ? &entityList[*index] : nullptr;
    }

    // Empty when the model can back a store; otherwise what is wrong.
    std::string problem() const;

private:
    std::string modelName;
    std::vector<EntityDescription> entityList;
    // entityList's names, for entity().
    data_detail::NameIndex entityNames;
};

} // namespace kit
