/* Created by Sarnaby: search data */
sarnabySearchData(`/	 extension	
line%0Afeed.htm	Line feed	ot	11sz0z
`);
