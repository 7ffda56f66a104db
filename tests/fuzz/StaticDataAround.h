#pragma once
// The static data a collection delta record is applied to around a
// collection, for the fuzz targets that apply records: one transaction
// engine, and no price formats, associations, price sorters, alias bundles or
// series of sessions.

#include "staticdata/tradingdb/StaticDataTransaction.h"

namespace fuzzsupport
{
struct CStaticDataAround
{
    explicit CStaticDataAround(CInstCollection& collection)
        : containers{collection, engines, formats, associations, sorters, bundles, series}
    {
    }

    CEngineInstanceList engines{CEngineInstanceRecord(0, CEngineId(1), L"e")};
    CPriceFormatMap formats;
    CBPFAssociationCollection associations;
    PriceSorting::CPriceSorterVector sorters;
    CAliasBundleVector bundles;
    nsTradingSessions::CSOSContainer series;
    CStaticDataContainers containers;
};
}
