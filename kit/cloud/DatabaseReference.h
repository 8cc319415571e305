// DatabaseReference: a location in the database, for reads and writes.
//
// child("a/b") validates every segment (see DatabasePath); a refused path
// gives a reference that is not valid, whose reads end in the cancel
// callback and whose writes end in the completion with an invalidPath error,
// without any request. childByAutoId() makes a child with a new 20-character
// time-ordered key chosen here (written with a plain set). Write completions
// are optional and run once on the main queue; values whose object keys are
// not valid segments are refused the same way. Completions are once-callbacks.
#pragma once

#include "kit/cloud/DatabaseQuery.h"

#include <string>
#include <string_view>

namespace kit {

enum class WriteKind;

class DatabaseReference : public DatabaseQuery {
public:
    using WriteCompletion = OnceCallback<void(const std::optional<DatabaseError>&)>;
    using PostCompletion = OnceCallback<void(const std::optional<DatabaseError>&, const std::string& key)>;

    DatabaseReference child(std::string_view path) const;
    DatabaseReference childByAutoId() const;

    bool isValid() const { return m_path.has_value(); }
    // The last segment; empty for the root or an invalid reference.
    std::string key() const { return DatabaseQuery::key(); }
    // "a/b"; empty for the root or an invalid reference.
    std::string path() const;

    void setValue(Json value, WriteCompletion completion = {}) const;
    // Each key (a child path) is set to its value; other children stay.
    void updateChildValues(Json values, WriteCompletion completion = {}) const;
    void removeValue(WriteCompletion completion = {}) const;
    // Adds a child whose key the server chooses (the REST POST).
    void postValue(Json value, PostCompletion completion = {}) const;

private:
    friend class Database;
    friend class DatabaseQuery;
    DatabaseReference(std::shared_ptr<DatabaseBackend>, std::optional<DatabasePath>);
    void perform(WriteKind, Json value, WriteCompletion) const;
};

} // namespace kit
