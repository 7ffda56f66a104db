#pragma once
// An array of data groups searched by a predicate. Every group holds the
// same number of searchable elements and one data item; a search names the
// element positions to look at by column id and collects, in insertion
// order, the data item of every group with an accepted element at one of
// them. Searching is a plain scan: the arrays are small (the instruments of a
// few sessions) and the predicate decides what "equal" means.

#include "foundation/Exception.h"

#include <boost/function.hpp>

#include <cstddef>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

template <typename Element, typename Data, typename Key> class IndexedDataSearchArray
{
public:
    using Predicate = boost::function<bool(const Key&, const Element&)>;
    using ColumnId = int;

    struct CDataGroup
    {
        std::vector<Element> elements;
        Data data;
    };

    // The id at index i of the list names element position i; the ids must
    // be distinct (a repeated id is refused, since it would leave the group
    // size wrong).
    IndexedDataSearchArray(const std::vector<ColumnId>& columnIds, Predicate predicate)
        : m_predicate(std::move(predicate))
    {
        for (size_t position = 0; position < columnIds.size(); ++position)
        {
            if (!m_columns.emplace(columnIds[position], position).second)
                throw kx::_std_exception<std::invalid_argument>(L"Repeated column id given to IndexedDataSearchArray");
        }
    }

    size_t GetGroupSize() const noexcept { return m_columns.size(); }
    size_t GetGroupCount() const noexcept { return m_groups.size(); }
    const std::vector<CDataGroup>& GetGroups() const noexcept { return m_groups; }

    // Appends a group; a group of any other size than the array's is refused
    // and nothing is added.
    void AddDataGroup(std::vector<Element> elements, Data data)
    {
        if (elements.size() != m_columns.size())
            throw kx::_std_exception<std::invalid_argument>(
                L"Incorrectly sized data group added to IndexedDataSearchArray");
        m_groups.push_back(CDataGroup{std::move(elements), std::move(data)});
    }

    // Appends the data item of every group that has an element accepted by
    // the predicate at one of the named columns (each group at most once)
    // and returns the length of the result list. Unknown column ids are
    // skipped; an empty predicate throws boost::bad_function_call.
    template <typename ResultList> size_t Search(const Key& key, const std::vector<ColumnId>& columnIds, ResultList& result) const
    {
        std::vector<size_t> positions;
        positions.reserve(columnIds.size());
        for (ColumnId id : columnIds)
        {
            const auto found = m_columns.find(id);
            if (found != m_columns.end())
                positions.push_back(found->second);
        }
        for (const CDataGroup& group : m_groups)
        {
            for (size_t position : positions)
            {
                if (m_predicate(key, group.elements.at(position)))
                {
                    result.push_back(group.data);
                    break;
                }
            }
        }
        return result.size();
    }

    // Removes every group that holds an element of the session (elements are
    // pairs whose first member is the session id); the others keep their order.
    template <typename SessionId> void RemoveGroupsOf(const SessionId& session)
    {
        std::erase_if(m_groups, [&session](const CDataGroup& group) {
            for (const Element& element : group.elements)
            {
                if (element.first == session)
                    return true;
            }
            return false;
        });
    }

private:
    std::map<ColumnId, size_t> m_columns;
    std::vector<CDataGroup> m_groups;
    Predicate m_predicate;
};
