/* Created by Sarnaby: search data */
sarnabySearchData(`/	 extension	
100%25.htm	100%	dj	11sukv
less%3Cthan.htm	1 &gt; 0	81	11ssct
`);
