/* Created by Sarnaby: search data */
sarnabySearchData(`/	 extension	
UPPER.HTM	Upper-case	rs	11t050
`);
