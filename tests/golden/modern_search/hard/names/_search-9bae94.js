/* Created by Sarnaby: search data */
sarnabySearchData(`/	 extension	
caf%E9.htm	Café in Latin-1	m7	11sxwy
`);
