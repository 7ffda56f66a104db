#pragma once
// A price sorter of the server: an id that instruments name, a second value
// the client only carries, a name, a description and the sorting algorithm.
// Copies copy the algorithm deeply.
//
// Section: version 3, id, second value, name, description, then the
// algorithm's section.

#include "packages/ContainerRecord.h"
#include "staticdata/sorting/PriceSortingAlgorithm.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PriceSorting
{
class CPriceSorter
{
public:
    static constexpr uint8_t kVersion = 3;
    // Length word, version, id, second value, two empty texts and an empty
    // algorithm section (its length word, version, empty list): the least a
    // sorter takes.
    static constexpr uint32_t kMinimumSerialisedSize = 35;

    CPriceSorter();
    CPriceSorter(int32_t id, std::wstring name, std::wstring description,
                 std::unique_ptr<CPriceSortingAlgorithm> algorithm = nullptr);
    CPriceSorter(const CPriceSorter& other);
    // Takes the other's fields; the other is fit only to be destroyed or
    // assigned to.
    CPriceSorter(CPriceSorter&& other) noexcept;
    CPriceSorter& operator=(CPriceSorter other) noexcept;
    virtual ~CPriceSorter();

    void swap(CPriceSorter& other) noexcept;

    int32_t GetId() const noexcept { return m_id; }
    void SetId(int32_t id) noexcept { m_id = id; }
    int32_t GetSecondValue() const noexcept { return m_secondValue; }
    void SetSecondValue(int32_t value) noexcept { m_secondValue = value; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    const std::wstring& GetDescription() const noexcept { return m_description; }
    void SetDescription(std::wstring description) { m_description = std::move(description); }
    const CPriceSortingAlgorithm& GetAlgorithm() const noexcept { return *m_algorithm; }
    CPriceSortingAlgorithm& GetAlgorithm() noexcept { return *m_algorithm; }

    // Ids, texts and the algorithms' sameness.
    bool operator==(const CPriceSorter& other) const;

    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    // Fills a new sorter and takes it only when every field was read; fails
    // on a version below 3.
    bool Deserialise(CBlobField& blob);

private:
    int32_t m_id = 0;
    int32_t m_secondValue = 0;
    std::wstring m_name;
    std::wstring m_description;
    std::unique_ptr<CPriceSortingAlgorithm> m_algorithm;
};

inline void swap(CPriceSorter& a, CPriceSorter& b) noexcept
{
    a.swap(b);
}

using CPriceSorterVector = std::vector<CPriceSorter>;
}

// 3/55: the server's price sorters, plain form, answered to "DO SORTERS
// ACTION".
using CPriceSorterListPackage = CorePackageTypes::CContainerRecord<PriceSorting::CPriceSorterVector, 3, 55>;
