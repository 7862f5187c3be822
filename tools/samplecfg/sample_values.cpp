#include "tools/samplecfg/sample_values.h"

namespace tincta {

SubstitutionValues SampleValues() {
  SubstitutionValues v;
  v.MHANDLE = "Sysop";
  v.MREALNAME = "John Doe";
  v.MPHONE = "000-000-0000";
  v.MSTREETAD = "0000 N. Main St.";
  v.MCITYSTAT = "Tolvaro, AZ";
  v.MZIPCODE = "00000-0000";
  v.MSL = 50;
  v.MDSL = 50;
  v.MLASTON = "02/26/93";
  v.MLOGGEDON = 10;
  v.MUPLOADS = 10;
  v.MDOWNLOADS = 10;
  v.MUK = 100;
  v.MDK = 100;
  v.MMSGPOST = 20;
  v.MDLKTODAY = 30;
  v.MDLTODAY = 10;
  v.MFILEPOINTS = 20;
  v.MTLTODAY = 60;
  v.MMSGBASNAME = "General Messages";
  v.MMSGBASENUM = 1;
  v.MFILNAME = "Misc. Files";
  v.MFILNUM = 1;
  v.MNODENUM = 1;
  v.MCONFTAG = '@';
  v.MCONFNAM = "Default";
  v.MFREEK = 52428800;  // a 50 MB disk with room to spare
  v.MMSGNUM = 23;
  v.MHIMSG = 58;
  v.MMAXLINES = 255;
  v.MDELAYT = 500;
  v.MPAUSE = "|11[|15Pause|11] |03Press any key to go on...|07";
  v.MCONTINUE = "|11More |03(|15Y|03/|15n|03/|15c|03)|11? |07";
  v.MSYSCALNUM = 2365;
  v.MGENDER = 'M';
  v.MBBSNAME = "The Brass Lantern";
  v.MBBSPHONE = "555-014-2400";
  v.MSYSOPNAME = "Wren Talloway";
  v.MPCR = 210;
  v.MBALANCE = 100;
  v.MBAUDRATE = "2400";
  v.MTIMELEFT = 100;
  v.MDLONEDAY = 10;
  v.MDLKONEDAY = 200;
  v.MCREDITS = 23;
  v.MDEBITS = 0;
  v.MDAYSEXP = 30;
  v.MMSGLEFT = 10;
  return v;
}

}  // namespace tincta
