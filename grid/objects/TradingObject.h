#pragma once
// What the sheets ask of the grid objects that trade (the interests): to
// write their live values again, and, for objects fed by an instrument
// source, to announce their instrument subscriber to the source again after
// a workbook was read. The interests implement these beside CGridDispObj.

class ITradingObject
{
public:
    virtual ~ITradingObject() = default;
    // Writes the object's live values into its cells.
    virtual void Update() = 0;
};

class ISourcedTradingObject
{
public:
    virtual ~ISourcedTradingObject() = default;
    virtual void AnnounceToSource() = 0;
};
