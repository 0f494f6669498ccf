// The two data screens of vomber3: the three bodies on Data 1; flags, time, KS and number format
// on Data 2.
#pragma once

namespace threebody {

void ShowData1();
void Data1Menu();
void ShowData2();
void Data2Menu();

// "Nye startdata = stopdata": the stop data of the last run become the start data, tstart the
// time they were reached.
void StopDataToStartData();

}  // namespace threebody
