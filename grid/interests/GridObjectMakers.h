#pragma once
// The grid layer's kinds of grid objects in the program's object factory:
// the server details, instrument details, prices, instrument group,
// countdown, aggregated prices, group control, picture and company view
// objects. Each new
// object gets the process-wide interest context of the moment it is made;
// the instrument details, prices and aggregated prices objects also follow
// the document's instrument sources,
// a picture reads into the document's picture registry. Other layers enter
// their own kinds beside these.

class CGridObjectFactory;

void RegisterGridObjectMakers(CGridObjectFactory& factory);
